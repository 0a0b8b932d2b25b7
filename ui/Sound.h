#pragma once
// A pooled sound player. A one-shot play returns the player to its pool once the clip has
// finished and Delay more seconds have passed; a looping play runs until Delete().
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/RoutineScheduler.h"

namespace engine {
class Audio;
class AudioClip;
}

class Sound : public engine::Component {
public:
    // Seconds the player stays busy after a one-shot clip ends.
    float Delay = 0.1f;

    // Set by the pool: hands the player back.
    std::function<void(Sound&)> ReturnToPool;

    void SetAudio(engine::Audio* audio) { _audio = audio; }

    float Volume() const { return _volume; }
    // Clamped to [0, 1]; changes a running play too.
    void SetVolume(float volume);

    void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayLoop(const std::shared_ptr<engine::AudioClip>& clip, float volume);
    // Stops and returns the player to its pool.
    void Delete();

    bool IsPlaying() const;
    bool Loop() const { return _loop; }
    const std::string& ClipName() const { return _clipName; }

    void OnDisable() override;

private:
    void Stop();

    engine::Audio* _audio = nullptr;
    int _handle = -1;
    float _volume = 1;
    bool _loop = false;
    std::string _clipName;
    engine::RoutineHandle _routine;
};
