#pragma once
// Every interface and picture-tap sound of the game. Clips come from the content's sounds
// folder: sounds.json names, for each cue, its recordings (several where a cue has random
// variants) and, under "modeSounds", the picture-tap recordings of each reveal mode. Plays go
// through pooled players and honour the player's sound switch (preference "_sound").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "model/GameModeController.h"

namespace engine {
class Audio;
class AudioClip;
}
template <typename T>
class BasePool;
class SaveManager;
class Sound;

class Sounds : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Clips = std::vector<Clip>;
    using GameMode = GameModeController::GameMode;

    // The cues, by the names sounds.json uses.
    Clips TabChars, WordCompleted, WordFail, Removes, PopUpIn, PopUpOut, PackIn, GameIn, CoinsStarts,
        CoinsFlytoField, CoinsFlytoBars, CoinsFinish, Setting, SelPack, SelBuyPack, Play, Ok, Continue, Close, Buy,
        Back, Check, SettingLanguage, charMix, puckCollision;
    std::map<GameMode, Clips> modeSounds;

    // Every cue name the game plays (not the mode sounds).
    static std::vector<std::string> CueNames();

    // Wires the switch's store, the player pool and the audio service, and reads the switch.
    void Setup(SaveManager* saveManager, BasePool<Sound>* pool, engine::Audio* audio);
    // Reads sounds.json in soundsDir and loads its clips. Returns the problems found (a cue or
    // mode without recordings, a file that is missing or does not load, a bad document); the
    // cues concerned stay silent.
    std::vector<std::string> Load(const std::string& soundsDir);

    // The sound switch.
    bool Activity() const { return _activity; }
    // A new value is stored and announced (OnActivityChanged); the same value does nothing.
    void SetActivity(bool on);
    engine::Event<bool> OnActivityChanged;

    // Picks a recording index in [0, count); the scene wires the shared game generator (the
    // first recording plays while nothing is wired).
    std::function<size_t(size_t count)> RandomIndex;

    // Plays a clip once; null (and nothing plays) with the switch off or without a clip.
    Sound* PlayClip(const Clip& clip);

    Sound* TabCharOnClick() { return PlayRandom(TabChars); }
    Sound* WordCompletedOnClick() { return PlayRandom(WordCompleted); }
    Sound* WordFailOnClick() { return PlayRandom(WordFail); }
    Sound* RemoveOnClick() { return PlayRandom(Removes); }
    Sound* PopUpInOnClick() { return PlayRandom(PopUpIn); }
    Sound* PopUpOutOnClick() { return PlayRandom(PopUpOut); }
    Sound* PackInOnClick() { return PlayRandom(PackIn); }
    Sound* GameInOnClick() { return PlayRandom(GameIn); }
    Sound* CoinStartOnClick() { return PlayRandom(CoinsStarts); }
    Sound* CoinFlytoFieldOnClick() { return PlayRandom(CoinsFlytoField); }
    Sound* CoinFlytoBarOnClick() { return PlayRandom(CoinsFlytoBars); }
    Sound* CoinFinishOnClick() { return PlayRandom(CoinsFinish); }
    Sound* SettingOnClick() { return PlayRandom(Setting); }
    Sound* SelPackOnClick() { return PlayRandom(SelPack); }
    Sound* SelBuyPackOnClick() { return PlayRandom(SelBuyPack); }
    Sound* PlayOnClick() { return PlayRandom(Play); }
    Sound* OkOnClick() { return PlayRandom(Ok); }
    Sound* ContinueOnClick() { return PlayRandom(Continue); }
    Sound* CloseOnClick() { return PlayRandom(Close); }
    Sound* BuyOnClick() { return PlayRandom(Buy); }
    Sound* BackOnClick() { return PlayRandom(Back); }
    Sound* CheckOnClick() { return PlayRandom(Check); }
    Sound* SettingLanguageOnClick() { return PlayRandom(SettingLanguage); }
    Sound* MixCharOnClick() { return PlayRandom(charMix); }
    Sound* PuckCollision() { return PlayRandom(puckCollision); }

    // One random picture-tap recording of the mode, played once.
    Sound* PictureClick(GameMode mode);
    // One random picture-tap recording of the mode, looping at volume 0; the caller raises the
    // volume while the player rubs and gives the player back with Sound::Delete().
    Sound* GetClip(GameMode mode);

    // The clips of a cue by its sounds.json name (null for an unknown name).
    Clips* CueByName(const std::string& name);

private:
    const Clip* PickRandom(const Clips& clips);
    Sound* PlayRandom(const Clips& clips);
    Sound* TakePlayer();

    SaveManager* _saveManager = nullptr;
    BasePool<Sound>* _pool = nullptr;
    engine::Audio* _audio = nullptr;
    bool _activity = true;
};
