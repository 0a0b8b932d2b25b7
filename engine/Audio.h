#pragma once
// Sound playback on SDL_mixer: one-shot and looping plays with per-play and master volume,
// on a pool of mixer channels that grows when every channel is busy.
//
// Recording mode opens nothing and keeps a list of what was played, for headless runs and
// tests. Device mode falls back to Recording (with a log line) when no audio device opens, so
// the game runs on machines without sound; ActiveMode() tells which one is in use.
// Only one Audio at a time drives the device; a second Device-mode Audio records instead.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioDevice;

// A loaded sound (WAV or OGG). In Device mode it owns the decoded samples and keeps the device
// open while it exists, so a clip may safely outlive the Audio that loaded it.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // File name without folder and extension ("sounds/click.wav" -> "click").
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }

private:
    friend class Audio;
    AudioClip(std::string path, Mix_Chunk* chunk, std::shared_ptr<AudioDevice> device);

    std::string _path;
    std::string _name;
    Mix_Chunk* _chunk = nullptr;
    std::shared_ptr<AudioDevice> _device;
};

class Audio {
public:
    enum class Mode { Device, Recording };

    explicit Audio(Mode mode);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The mode in use: Recording when Device was asked for but could not open.
    Mode ActiveMode() const { return _mode; }

    // nullptr (and a log line) when the file is missing or cannot be decoded. Recording mode
    // decodes nothing: it checks that the file exists and starts like a WAV or OGG file.
    std::shared_ptr<AudioClip> Load(const std::string& path);

    // Starts a play and returns its handle (> 0), or -1 when the clip is null or cannot play.
    // Volumes are clamped to [0, 1]. A handle stays valid after its play ends: IsPlaying turns
    // false and Stop/SetVolume do nothing, even when the channel has been reused meanwhile.
    // In Recording mode a looping play is playing until stopped; a one-shot is never playing
    // (it counts as finished at once). Only Recording mode adds to Recorded().
    int Play(const std::shared_ptr<AudioClip>& clip, float volume = 1, bool loop = false);
    void Stop(int handle);
    void StopAll();
    void SetVolume(int handle, float volume);
    bool IsPlaying(int handle) const;

    // Scales every play, current and future; the recorded volume is the play's own.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _masterVolume; }

    struct PlayRecord {
        std::string Name;
        float Volume;
        bool Loop;
    };
    const std::vector<PlayRecord>& Recorded() const { return _recorded; }
    void ClearRecorded() { _recorded.clear(); }

private:
    struct Voice {
        int Channel = -1; // mixer channel; -1 in Recording mode
        float Volume = 1;
        bool Loop = false;
    };

    int NextHandle();
    int FindFreeChannel();
    void ApplyVolume(const Voice& voice) const;
    bool OwnsChannel(int handle, const Voice& voice) const;

    Mode _mode;
    std::shared_ptr<AudioDevice> _device;
    float _masterVolume = 1;
    int _nextHandle = 1;
    std::unordered_map<int, Voice> _voices; // live (or not yet reused) plays by handle
    std::vector<int> _channelHandle;        // Device mode: the handle last started on each channel
    std::vector<PlayRecord> _recorded;
};

} // namespace engine
