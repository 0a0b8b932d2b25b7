/*
 * Exercises Audio in its two modes: Recording hands out handles and lists the plays without sound,
 * while Device plays through SDL, here with a dummy driver picked by an environment variable. The
 * tests write small files into a folder of their own, load them as clips, play them and follow the
 * returned handles through IsPlaying, Stop and SetVolume. One Audio holds the device at a time, so
 * the order in which Audio objects are made and destroyed decides the mode they end up in. The
 * fixture also collects log lines, because failed loads and a missing device are reported there.
 */
#include "engine/Audio.h"

#include "engine/Log.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

using engine::Audio;
namespace fs = std::filesystem;

// Appends the low bytes of v, lowest first, as RIFF numbers need: 0x1234 in 2 bytes becomes 34 12.
void PutLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A mono 16-bit PCM WAV with a quiet sine tone.
std::string WavBytes(double seconds, int rate = 22050) {
    // The product is cut to whole samples: 0.01 s at 22050 gives 220 samples, or 440 bytes of
    // data.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string data;
    // Samples swing below zero, so the value goes through int16_t first and then to uint16_t,
    // which keeps the two's complement bits that PutLe writes out.
    for (uint32_t i = 0; i < samples; ++i)
        PutLe(data, static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 2 * M_PI * 440 / rate))), 2);
    std::string wav = "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: the header is 44 bytes, so 36 plus the
    // data.
    PutLe(wav, static_cast<uint32_t>(36 + data.size()), 4);
    wav += "WAVEfmt ";
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2); // PCM
    PutLe(wav, 1, 2); // mono
    PutLe(wav, static_cast<uint32_t>(rate), 4);
    // Bytes per second, at 2 bytes for a mono sample: 44100 for the default rate. The next two
    // fields, 2 bytes a frame and 16 bits a sample, must agree with it.
    PutLe(wav, static_cast<uint32_t>(rate * 2), 4);
    PutLe(wav, 2, 2);
    PutLe(wav, 16, 2);
    wav += "data";
    PutLe(wav, static_cast<uint32_t>(data.size()), 4);
    return wav + data;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock ticks in the name keep runs from sharing a folder.
        _dir = fs::temp_directory_path() /
               ("glimmo_audio_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(_dir);
        // The sink holds a pointer to this fixture, so TearDown must take it off before the
        // fixture is destroyed.
        engine::Log::SetSink([this](const std::string& line) { _log.push_back(line); });
    }
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        fs::remove_all(_dir);
    }
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = (_dir / name).string();
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before the path is returned to be loaded.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Counts only lines that start with the "[Audio] " tag, and looks through the whole log since
    // SetUp, not just the latest line.
    bool Logged(const std::string& fragment) const {
        for (const auto& line : _log)
            if (line.rfind("[Audio] ", 0) == 0 && line.find(fragment) != std::string::npos) return true;
        return false;
    }
    static bool WaitUntil(const std::function<bool()>& done) {
        return glimmo_test::WaitFor(done, {}, glimmo_test::SafetyLimitSeconds, std::chrono::milliseconds(5));
    }

    fs::path _dir;
    std::vector<std::string> _log;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, which differs from an empty value,
        // so it is removed again.
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* _name;
    std::optional<std::string> _old;
};

TEST_F(AudioTest, RecordingLoadChecksTheFile) {
    Audio audio(Audio::Mode::Recording);
    auto clip = audio.Load(WriteFile("click.wav", WavBytes(0.01)));
    ASSERT_TRUE(clip);
    // The clip's name is the file name without folder and extension.
    EXPECT_EQ(clip->Name(), "click");
    // The length is given because the bytes contain a zero, which would otherwise end the string
    // after "OggS".
    std::string ogg("OggS\0\x02", 6);
    ogg.resize(46, '\0');
    EXPECT_TRUE(audio.Load(WriteFile("theme.ogg", ogg)));

    const std::string missing = (_dir / "missing.wav").string();
    const std::string text = WriteFile("notes.wav", "just some text, not audio");
    const std::string tiny = WriteFile("tiny.wav", "RIFF");
    // A file that is absent, text under a .wav name, a header cut to 4 bytes and a folder must all
    // give no clip and a log line naming the path.
    for (const std::string& bad : {missing, text, tiny, _dir.string()}) {
        EXPECT_FALSE(audio.Load(bad)) << bad;
        EXPECT_TRUE(Logged(bad)) << bad;
    }
}

TEST_F(AudioTest, RecordingRecordsPlaysAndKeepsLoopsPlayingUntilStopped) {
    Audio audio(Audio::Mode::Recording);
    EXPECT_EQ(audio.ActiveMode(), Audio::Mode::Recording);
    auto click = audio.Load(WriteFile("click.wav", WavBytes(0.01)));
    auto music = audio.Load(WriteFile("music.wav", WavBytes(0.01)));
    ASSERT_TRUE(click && music);

    const int shot = audio.Play(click, 0.5f);
    // Volumes are brought into 0 to 1 before they are recorded: 2.0 becomes 1, while -1 and NaN
    // become 0.
    const int loop = audio.Play(music, 2.0f, true);
    const int quiet = audio.Play(click, -1.0f);
    const int nan = audio.Play(click, std::nanf(""));
    EXPECT_GT(shot, 0);
    EXPECT_GT(loop, 0);
    EXPECT_NE(shot, loop);
    EXPECT_FALSE(audio.IsPlaying(shot)); // a one-shot counts as finished at once
    EXPECT_TRUE(audio.IsPlaying(loop));
    // A null clip gets no handle and leaves no record, which is why the list below holds 4 plays
    // and not 5.
    EXPECT_EQ(audio.Play(nullptr), -1);

    const auto& rec = audio.Recorded();
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[0].Name, "click");
    EXPECT_FLOAT_EQ(rec[0].Volume, 0.5f);
    EXPECT_FALSE(rec[0].Loop);
    EXPECT_EQ(rec[1].Name, "music");
    EXPECT_FLOAT_EQ(rec[1].Volume, 1.0f);
    EXPECT_TRUE(rec[1].Loop);
    EXPECT_FLOAT_EQ(rec[2].Volume, 0.0f);
    EXPECT_FLOAT_EQ(rec[3].Volume, 0.0f);
    (void)quiet;
    (void)nan;

    // Changing either volume must not end a loop that is playing.
    audio.SetVolume(loop, 0.2f);
    audio.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.5f);
    EXPECT_TRUE(audio.IsPlaying(loop));
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    audio.Stop(loop); // stopping twice, or an unknown handle, is harmless
    audio.Stop(-1);

    const int again = audio.Play(music, 1, true);
    audio.StopAll();
    EXPECT_FALSE(audio.IsPlaying(again));

    audio.ClearRecorded();
    EXPECT_TRUE(audio.Recorded().empty());
}

// The dummy driver plays in real time without a sound card.
TEST_F(AudioTest, DevicePlaysStopsAndKeepsHandlesApartOnAReusedChannel) {
    // Must come before the first Audio, since the driver is chosen when the device opens. As the
    // first local it is also restored last, after the Audio objects below are gone.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto audio = std::make_unique<Audio>(Audio::Mode::Device);
    ASSERT_EQ(audio->ActiveMode(), Audio::Mode::Device);

    // Only one Audio drives the device at a time; another one records.
    {
        Audio second(Audio::Mode::Device);
        EXPECT_EQ(second.ActiveMode(), Audio::Mode::Recording);
    }

    auto beep = audio->Load(WriteFile("beep.wav", WavBytes(0.05)));
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->Name(), "beep");
    EXPECT_FALSE(audio->Load(WriteFile("broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk")));
    EXPECT_FALSE(audio->Load((_dir / "missing.wav").string()));

    const int first = audio->Play(beep, 0.8f);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(audio->IsPlaying(first));
    // The clip lasts about 0.05 s; the channel is free only once it has run out.
    ASSERT_TRUE(WaitUntil([&] { return !audio->IsPlaying(first); }));

    // The next play takes the freed channel; the old handle must not reach it.
    const int second = audio->Play(beep, 1, true);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    // Both calls use the old handle while the second play may sit on the same channel, so the
    // handle has to name a play and not a channel.
    audio->Stop(first);
    audio->SetVolume(first, 0);
    EXPECT_TRUE(audio->IsPlaying(second));
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // longer than the clip: it loops
    EXPECT_TRUE(audio->IsPlaying(second));
    audio->SetMasterVolume(0.3f);
    audio->Stop(second);
    EXPECT_FALSE(audio->IsPlaying(second));

    // Many plays at once grow the channel pool.
    std::vector<int> handles;
    // Loops, so none of the 20 can run out before the check below.
    for (int i = 0; i < 20; ++i) handles.push_back(audio->Play(beep, 0.1f, true));
    for (int h : handles) EXPECT_TRUE(audio->IsPlaying(h)) << h;

    // A clip from a recording Audio has no samples to play here.
    Audio recorder(Audio::Mode::Recording);
    EXPECT_EQ(audio->Play(recorder.Load(WriteFile("r.wav", WavBytes(0.01)))), -1);
    EXPECT_TRUE(audio->Recorded().empty()); // only Recording mode records

    // A clip may outlive its Audio; the device can then be taken by a new Audio.
    audio.reset();
    Audio next(Audio::Mode::Device);
    EXPECT_EQ(next.ActiveMode(), Audio::Mode::Device);
    EXPECT_GT(next.Play(next.Load(beep->Path())), 0);
    // Lets the clip go after the Audio that loaded it has already been destroyed.
    beep.reset();
}

TEST_F(AudioTest, DeviceFallsBackToRecordingWhenNoDeviceOpens) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    Audio audio(Audio::Mode::Device);
    // A device that cannot open is no error for the caller: the object works on in Recording mode,
    // and ActiveMode tells which one it got.
    EXPECT_EQ(audio.ActiveMode(), Audio::Mode::Recording);
    EXPECT_TRUE(Logged("recorded instead"));
    auto clip = audio.Load(WriteFile("click.wav", WavBytes(0.01)));
    ASSERT_TRUE(clip);
    audio.Play(clip, 0.25f);
    ASSERT_EQ(audio.Recorded().size(), 1u);
    EXPECT_EQ(audio.Recorded()[0].Name, "click");
}

} // namespace
