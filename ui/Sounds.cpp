/*
 * Turns cue names and reveal modes into lists of loaded clips and plays them through pooled
 * players. Setup has to run before Load, because Load gets its clips from the audio service stored
 * there; with no service, each file is reported as not loading. A play then checks the switch,
 * picks a recording, takes a player and starts it. A null at any of these steps ends the play, so
 * callers must accept a null player.
 */
#include "ui/Sounds.h"

#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "persistence/SaveManager.h"
#include "ui/BasePool.h"
#include "ui/Sound.h"

// Load uses these names as JSON keys and dereferences what CueByName returns for them, so a name
// added here needs an entry in that map too.
std::vector<std::string> Sounds::CueNames() {
    return {"TabChars", "WordCompleted", "WordFail", "Removes", "PopUpIn",  "PopUpOut",       "PackIn",
            "GameIn",   "CoinsStarts",   "CoinsFlytoField", "CoinsFlytoBars", "CoinsFinish", "Setting",
            "SelPack",  "SelBuyPack",    "Play",     "Ok",      "Continue", "Close",          "Buy",
            "Back",     "Check",         "SettingLanguage", "charMix", "puckCollision"};
}

Sounds::Clips* Sounds::CueByName(const std::string& name) {
    // Pointers to members, not addresses inside one object, let a single static table serve every
    // instance; the object is applied only in the return below.
    static const std::map<std::string, Clips Sounds::*> members = {
        {"TabChars", &Sounds::TabChars},
        {"WordCompleted", &Sounds::WordCompleted},
        {"WordFail", &Sounds::WordFail},
        {"Removes", &Sounds::Removes},
        {"PopUpIn", &Sounds::PopUpIn},
        {"PopUpOut", &Sounds::PopUpOut},
        {"PackIn", &Sounds::PackIn},
        {"GameIn", &Sounds::GameIn},
        {"CoinsStarts", &Sounds::CoinsStarts},
        {"CoinsFlytoField", &Sounds::CoinsFlytoField},
        {"CoinsFlytoBars", &Sounds::CoinsFlytoBars},
        {"CoinsFinish", &Sounds::CoinsFinish},
        {"Setting", &Sounds::Setting},
        {"SelPack", &Sounds::SelPack},
        {"SelBuyPack", &Sounds::SelBuyPack},
        {"Play", &Sounds::Play},
        {"Ok", &Sounds::Ok},
        {"Continue", &Sounds::Continue},
        {"Close", &Sounds::Close},
        {"Buy", &Sounds::Buy},
        {"Back", &Sounds::Back},
        {"Check", &Sounds::Check},
        {"SettingLanguage", &Sounds::SettingLanguage},
        {"charMix", &Sounds::charMix},
        {"puckCollision", &Sounds::puckCollision},
    };
    auto it = members.find(name);
    return it == members.end() ? nullptr : &(this->*(it->second));
}

void Sounds::Setup(SaveManager* saveManager, BasePool<Sound>* pool, engine::Audio* audio) {
    _saveManager = saveManager;
    _pool = pool;
    _audio = audio;
    // Without a save manager the switch starts on. The field is set directly, so OnActivityChanged
    // does not fire during setup.
    _activity = _saveManager ? _saveManager->SoundActivity() : true;
}

std::vector<std::string> Sounds::Load(const std::string& soundsDir) {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) {
        // Logged before the push, which moves the text away.
        engine::Log::Write("Sounds", text);
        problems.push_back(std::move(text));
    };
    std::string indexPath = engine::Files::JoinPath(soundsDir, "sounds.json");
    auto text = engine::Files::ReadFile(indexPath);
    std::optional<engine::Json> json;
    std::string error;
    if (!text) problem("cannot read " + indexPath);
    else if (!(json = engine::ParseJson(*text, &error)) || !json->is_object()) {
        problem(indexPath + " is not a JSON object: " + error);
        // Dropping the value makes the lookups below yield null lists, so a bad document ends like
        // an unreadable one: each cue and mode is emptied and reported.
        json.reset();
    }
    auto loadList = [&](const engine::Json* list, const std::string& what, Clips& into) {
        // Cleared before the checks, so a repeated Load replaces recordings instead of adding to
        // them, and a failed one leaves no old clips behind.
        into.clear();
        if (!list || !list->is_array()) {
            problem(what + " has no recordings");
            return;
        }
        for (const auto& entry : *list) {
            std::string file = engine::AsString(entry);
            // Names come from a content file: keep them inside the sounds folder.
            if (!engine::Files::IsPlainFileName(file)) {
                problem(what + ": bad file name '" + file + "'");
                // One bad entry does not cost the cue its others: with three files listed and one
                // rejected, two variants remain.
                continue;
            }
            std::string path = engine::Files::JoinPath(soundsDir, file);
            Clip clip = _audio ? _audio->Load(path) : nullptr;
            if (!clip) {
                problem(what + ": cannot load " + path);
                continue;
            }
            into.push_back(std::move(clip));
        }
        // Covers an empty array as well as one whose entries all failed; in the second case this
        // comes on top of the message for each entry.
        if (into.empty()) problem(what + " has no recordings");
    };
    for (const std::string& cue : CueNames())
        loadList(json ? engine::FindMember(*json, cue) : nullptr, cue, *CueByName(cue));
    const engine::Json* modes = json ? engine::FindMember(*json, "modeSounds") : nullptr;
    modeSounds.clear();
    for (GameMode mode : GameModeController::AllModes()) {
        std::string name(GameModeController::Name(mode));
        const engine::Json* list = modes ? engine::FindMember(*modes, name) : nullptr;
        // Indexing creates the mode's entry even when its list is null, so after a Load a silent
        // mode is an empty list, not an absent key.
        loadList(list, "modeSounds." + name, modeSounds[mode]);
    }
    return problems;
}

void Sounds::SetActivity(bool on) {
    if (on == _activity) return;
    _activity = on;
    if (_saveManager) _saveManager->SetSoundActivity(on);
    // Announced last, so a listener that reads Activity() or the save manager finds the new value
    // already set.
    OnActivityChanged.Invoke(on);
}

// The result points into the given list, so it must be used before that list changes, for example
// through another Load.
const Sounds::Clip* Sounds::PickRandom(const Clips& clips) {
    if (clips.empty()) return nullptr; // a cue without recordings stays silent
    size_t index = 0;
    if (clips.size() > 1) {
        index = RandomIndex ? RandomIndex(clips.size()) : 0;
        // Guards against a generator that answers outside its range: with 3 clips, an answer of 3
        // becomes 2.
        if (index >= clips.size()) index = clips.size() - 1;
    }
    return &clips[index];
}

Sound* Sounds::TakePlayer() {
    if (!_pool) return nullptr;
    Sound& player = _pool->Pop();
    player.SetAudio(_audio);
    return &player;
}

Sound* Sounds::PlayClip(const Clip& clip) {
    // Tested before TakePlayer, so a silent call takes nothing from the pool.
    if (!_activity || !clip) return nullptr;
    Sound* player = TakePlayer();
    if (!player) return nullptr;
    // A pooled player may last have served a GetClip loop, which starts at volume 0, so full
    // volume is set again.
    player->SetVolume(1);
    player->PlayOnce(clip);
    return player;
}

Sound* Sounds::PlayRandom(const Clips& clips) {
    // PlayClip tests the switch too; testing it here as well avoids drawing a random index for a
    // sound that will not play.
    if (!_activity) return nullptr;
    const Clip* clip = PickRandom(clips);
    return clip ? PlayClip(*clip) : nullptr;
}

Sound* Sounds::PictureClick(GameMode mode) {
    if (!_activity) return nullptr;
    // A find, unlike indexing, adds no entry for a mode that has not been loaded.
    auto it = modeSounds.find(mode);
    if (it == modeSounds.end()) return nullptr;
    const Clip* clip = PickRandom(it->second);
    return clip ? PlayClip(*clip) : nullptr;
}

Sound* Sounds::GetClip(GameMode mode) {
    if (!_activity) return nullptr;
    auto it = modeSounds.find(mode);
    if (it == modeSounds.end()) return nullptr;
    const Clip* clip = PickRandom(it->second);
    if (!clip) return nullptr;
    // Bypasses PlayClip, which would set full volume and play once. The switch is read only when
    // the loop starts; SetActivity itself does not touch players already running.
    Sound* player = TakePlayer();
    if (!player) return nullptr;
    player->PlayLoop(*clip, 0);
    return player;
}
