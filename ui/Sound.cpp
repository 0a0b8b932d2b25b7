/*
 * Plays one clip at a time and follows it by its handle, where a value above 0 stands for a play
 * and -1 for none. A new play first stops the one before. A one-shot leaves a routine waiting for
 * the clip's end, which then hands the player back; a loop has no such routine.
 */
#include "ui/Sound.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Routine.h"

void Sound::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.f, 1.f);
    if (_audio && _handle > 0) _audio->SetVolume(_handle, _volume);
}

void Sound::Stop() {
    _routine.Stop();
    if (_audio && _handle > 0) _audio->Stop(_handle);
    _handle = -1;
}

void Sound::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    // Also ends the earlier one-shot's routine, which would otherwise hand the player back while
    // the new clip plays.
    Stop();
    _loop = false;
    _clipName = clip ? clip->Name() : std::string();
    // Without audio or a clip there is no play to wait for, so the player goes back after Delay
    // alone.
    if (_audio && clip) _handle = _audio->Play(clip, _volume, false);
    // Back to the pool once the clip has ended and the delay has passed.
    auto body = [](Sound* self) -> engine::Routine {
        while (self->IsPlaying()) co_await engine::WaitFrames(1);
        co_await engine::WaitSeconds(self->Delay);
        self->_handle = -1;
        if (self->ReturnToPool) self->ReturnToPool(*self);
    };
    // The player is passed as a parameter because a coroutine does not keep a lambda's captures
    // alive once the lambda is gone.
    _routine = engine::StartRoutine(GetNode(), body(this));
}

void Sound::PlayLoop(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    Stop();
    _loop = true;
    _clipName = clip ? clip->Name() : std::string();
    _volume = std::clamp(volume, 0.f, 1.f);
    if (_audio && clip) _handle = _audio->Play(clip, _volume, true);
}

bool Sound::IsPlaying() const { return _audio && _handle > 0 && _audio->IsPlaying(_handle); }

void Sound::Delete() {
    Stop();
    _loop = false;
    if (ReturnToPool) ReturnToPool(*this);
}

void Sound::OnDisable() {
    // A player put away (or destroyed with its scene) stops its sound.
    _routine.Stop();
    if (_audio && _handle > 0) _audio->Stop(_handle);
    _handle = -1;
}
