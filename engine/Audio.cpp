/*
 * Loads sound files into clips and plays them on mixer channels, or just records the plays. Play
 * picks an idle channel and gives the play a handle; later calls look that handle up in _voices.
 * _channelHandle holds the handle last started on each channel, and Stop, SetVolume and IsPlaying
 * touch the mixer only when the two agree. The device is shared by its Audio and the clips loaded
 * through it, and closes when the last of them lets go. The mutex covers only who owns the device,
 * not the voices or channels.
 */
#include "engine/Audio.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>

namespace engine {
namespace {

constexpr char Tag[] = "Audio";
constexpr int InitialChannels = 16;
constexpr int MaxChannels = 64;

float Clamp01(float v) {
    if (!(v >= 0)) return 0; // also NaN
    return std::min(v, 1.0f);
}

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 becomes 64.
int ToMixerVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

} // namespace

// The opened SDL audio subsystem and mixer. Shared by the Audio that drives it and by every
// clip loaded through it, so samples are freed before the mixer closes.
class AudioDevice {
public:
    // Hands the device to one Audio at a time. It returns null and fills error when another Audio
    // owns it or when SDL cannot open it.
    static std::shared_ptr<AudioDevice> Acquire(Audio* owner, std::string& error) {
        std::lock_guard lock(s_mutex);
        // The weak pointer does not keep the device open by itself; locking it succeeds only while
        // an Audio or a clip still holds the device.
        if (auto existing = s_current.lock()) {
            if (existing->_owner) {
                error = "the audio device is already in use by another Audio";
                return nullptr;
            }
            existing->_owner = owner; // left open by clips that outlived their Audio
            return existing;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("cannot start SDL audio: ") + SDL_GetError();
            return nullptr;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = std::string("cannot open the audio device: ") + Mix_GetError();
            // Undoes the subsystem start above, so that starts and quits stay paired after a
            // failure.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // Missing OGG support is only logged, since WAV files can still play.
        if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
            Log::Write(Tag, std::string("OGG support unavailable: ") + Mix_GetError());
        Mix_AllocateChannels(InitialChannels);
        std::shared_ptr<AudioDevice> device(new AudioDevice());
        device->_owner = owner;
        s_current = device;
        return device;
    }

    // Gives up ownership without closing anything, because clips may still hold the device. The
    // owner check keeps one Audio from clearing another's claim.
    void Release(Audio* owner) {
        std::lock_guard lock(s_mutex);
        if (_owner == owner) _owner = nullptr;
    }

    // Shuts down in reverse order of opening: channels stop first, and the SDL subsystem goes
    // last.
    ~AudioDevice() {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    AudioDevice() = default;

    Audio* _owner = nullptr; // guarded by s_mutex
    static std::mutex s_mutex;
    static std::weak_ptr<AudioDevice> s_current;
};

std::mutex AudioDevice::s_mutex;
std::weak_ptr<AudioDevice> AudioDevice::s_current;

// ---- AudioClip --------------------------------------------------------------------------

AudioClip::AudioClip(std::string path, Mix_Chunk* chunk, std::shared_ptr<AudioDevice> device)
    : _path(std::move(path)), _chunk(chunk), _device(std::move(device)) {
    _name = std::filesystem::path(_path).stem().string();
}

// The chunk is freed in the destructor body, before the _device member is released, so the mixer
// is still open at this point even when this clip is its last holder.
AudioClip::~AudioClip() {
    if (_chunk) Mix_FreeChunk(_chunk); // also halts any channel still playing it
}

// ---- Audio ------------------------------------------------------------------------------

Audio::Audio(Mode mode) : _mode(mode) {
    if (mode != Mode::Device) return;
    std::string error;
    _device = AudioDevice::Acquire(this, error);
    if (!_device) {
        Log::Write(Tag, error + "; sounds are recorded instead of played");
        _mode = Mode::Recording;
        return;
    }
    // Passing -1 only asks for the current channel count, which can be above the initial one when
    // the device was taken over from an earlier Audio. Zero marks a channel without a play, as
    // handles start at 1.
    _channelHandle.assign(static_cast<size_t>(Mix_AllocateChannels(-1)), 0);
}

Audio::~Audio() {
    if (_device) {
        // Stops this Audio's plays before giving up the device, so the next owner does not inherit
        // running channels.
        StopAll();
        _device->Release(this);
    }
}

std::shared_ptr<AudioClip> Audio::Load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Write(Tag, "sound file not found: " + path);
        return nullptr;
    }
    if (_mode == Mode::Recording) {
        char head[12] = {};
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
        // A WAV file starts with "RIFF", four size bytes and then "WAVE", so all 12 bytes are
        // needed; "OggS" needs only four.
        const bool wav = in.gcount() == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
        const bool ogg = in.gcount() >= 4 && std::memcmp(head, "OggS", 4) == 0;
        if (!wav && !ogg) {
            Log::Write(Tag, "not a WAV or OGG file: " + path);
            return nullptr;
        }
        return std::shared_ptr<AudioClip>(new AudioClip(path, nullptr, nullptr));
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        Log::Write(Tag, "cannot load sound " + path + ": " + Mix_GetError());
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(path, chunk, _device));
}

// Wraps from the largest int back to 1, so a handle is never 0 or negative, values that mean no
// play or failure.
int Audio::NextHandle() {
    const int handle = _nextHandle;
    _nextHandle = _nextHandle == std::numeric_limits<int>::max() ? 1 : _nextHandle + 1;
    return handle;
}

// Returns an idle channel, or doubles the pool when all are busy: 16 grows to 32, then to 64. At
// the limit it returns -1 and leaves the running plays alone.
int Audio::FindFreeChannel() {
    for (size_t c = 0; c < _channelHandle.size(); ++c)
        if (!Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    if (static_cast<int>(_channelHandle.size()) >= MaxChannels) return -1;
    const int first = static_cast<int>(_channelHandle.size());
    // The mixer's reported count is used rather than the requested one, and only a real gain makes
    // the first new index usable.
    const int count = Mix_AllocateChannels(std::min(MaxChannels, first * 2));
    _channelHandle.resize(static_cast<size_t>(count), 0);
    return count > first ? first : -1;
}

// A voice remembers its channel after its sound ends, so the handle must still match before that
// channel is touched. Recording voices have channel -1 and never match.
bool Audio::OwnsChannel(int handle, const Voice& voice) const {
    return voice.Channel >= 0 && static_cast<size_t>(voice.Channel) < _channelHandle.size() &&
           _channelHandle[static_cast<size_t>(voice.Channel)] == handle;
}

void Audio::ApplyVolume(const Voice& voice) const { Mix_Volume(voice.Channel, ToMixerVolume(voice.Volume * _masterVolume)); }

int Audio::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    if (!clip) {
        Log::Write(Tag, "play of a sound that did not load");
        return -1;
    }
    Voice voice;
    voice.Volume = Clamp01(volume);
    voice.Loop = loop;
    if (_mode == Mode::Recording) {
        _recorded.push_back({clip->Name(), voice.Volume, loop});
        const int handle = NextHandle();
        // A one-shot gets a handle but no voice, so later calls with that handle find nothing to
        // act on.
        if (loop) _voices[handle] = voice;
        return handle;
    }
    // Rejects clips loaded in Recording mode, which have no samples, and clips tied to a different
    // device.
    if (!clip->_chunk || clip->_device != _device) {
        Log::Write(Tag, "sound " + clip->Name() + " was not loaded for this audio device");
        return -1;
    }
    voice.Channel = FindFreeChannel();
    if (voice.Channel < 0) {
        Log::Write(Tag, "no free channel for " + clip->Name());
        return -1;
    }
    ApplyVolume(voice); // before starting, so the first samples already have the right volume
    if (Mix_PlayChannel(voice.Channel, clip->_chunk, loop ? -1 : 0) < 0) {
        Log::Write(Tag, "cannot play " + clip->Name() + ": " + Mix_GetError());
        return -1;
    }
    const int handle = NextHandle();
    int& owner = _channelHandle[static_cast<size_t>(voice.Channel)];
    // A finished play keeps its voice until its channel is reused or it is stopped; erasing it
    // here keeps old voices from piling up.
    if (owner != 0) _voices.erase(owner); // the channel's previous play has ended
    owner = handle;
    _voices[handle] = voice;
    return handle;
}

void Audio::Stop(int handle) {
    const auto it = _voices.find(handle);
    if (it == _voices.end()) return;
    if (OwnsChannel(handle, it->second)) {
        Mix_HaltChannel(it->second.Channel);
        _channelHandle[static_cast<size_t>(it->second.Channel)] = 0;
    }
    _voices.erase(it);
}

void Audio::StopAll() {
    if (_device) {
        for (size_t c = 0; c < _channelHandle.size(); ++c) {
            Mix_HaltChannel(static_cast<int>(c));
            _channelHandle[c] = 0;
        }
    }
    _voices.clear();
}

void Audio::SetVolume(int handle, float volume) {
    const auto it = _voices.find(handle);
    if (it == _voices.end()) return;
    it->second.Volume = Clamp01(volume);
    // The new volume is stored in any case, but reaches the mixer only while the handle still
    // holds its channel.
    if (OwnsChannel(handle, it->second)) ApplyVolume(it->second);
}

bool Audio::IsPlaying(int handle) const {
    const auto it = _voices.find(handle);
    if (it == _voices.end()) return false;
    if (_mode == Mode::Recording) return it->second.Loop;
    return OwnsChannel(handle, it->second) && Mix_Playing(it->second.Channel) != 0;
}

void Audio::SetMasterVolume(float volume) {
    _masterVolume = Clamp01(volume);
    if (!_device) return;
    // Each voice keeps its own volume and the master is multiplied in when applied: 0.5 under a
    // master of 0.5 gives mixer volume 32.
    for (const auto& [handle, voice] : _voices)
        if (OwnsChannel(handle, voice)) ApplyVolume(voice);
}

} // namespace engine
