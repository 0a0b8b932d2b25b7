#pragma once
// The progress snapshot of the cloud save: the coin balance, whether advertisements are shown,
// the owned packs with the normal level in each of the seven content languages, and Version,
// the amount of progress it carries (the sum of those levels, a level of -1 counting as 101).
//
// Text form: name;value pairs joined by ';', always m, ad, pck, v in that order when built on
// the device, e.g. m;250;ad;1;pck;animals$ru-3#en-0#pt-0#de-0#es-0#fr-0#it-0#;v;3. The byte
// form is that text in UTF-8. The main screen also uses Version to tell a new player from one
// whose progress came back from the cloud.
//
// Parsing is strict: a snapshot that is damaged or hostile in any part (a value that is not a
// whole number in its range, a pack id that is not a plain pack id, a v that is not the sum
// of the levels it lists, ...) is refused whole: IsValid() is false, Error() says why, and
// SaveState() writes nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class MoneyManager;
class SaveManager;

class GameState {
public:
    static constexpr const char* SavedGameName = "dateStateGame";
    static constexpr int FinishedLevel = -1; // a pack's level once it has been played through
    static constexpr int MaxLevel = 101;
    static constexpr size_t MaxPackIdLength = 64;

    struct LevelItem {
        std::string Language;
        int Level = 0;
        bool operator==(const LevelItem&) const = default;
    };
    struct PackEntry {
        std::string Id;
        std::vector<LevelItem> Levels; // in snapshot order
        // The level in language, or nullopt when the entry has no item for it.
        std::optional<int> LevelIn(const std::string& language) const;
        bool operator==(const PackEntry&) const = default;
    };

    static const std::vector<std::string>& Languages(); // ru, en, pt, de, es, fr, it
    // What a level adds to Version (-1 adds 101).
    static int Weight(int level) { return level == FinishedLevel ? MaxLevel : level; }
    // Letters, digits, '_' and '-' (ASCII), 1 to MaxPackIdLength characters: the catalogue's
    // rule for pack ids, which keeps every separator of the text form out of them.
    static bool IsPlainPackId(const std::string& id);

    // The snapshot of the local state: the balance and the ads flag as stored, and the packs
    // given (the owned ones, in list order) with their stored levels.
    GameState(const std::vector<std::string>& ownedPackIds, const SaveManager& saveManager);
    // Parses a snapshot text; an empty text is a valid snapshot without values (Version 0).
    explicit GameState(const std::string& text);
    // Parses the byte form (UTF-8; a text that is not valid UTF-8 is refused).
    explicit GameState(const std::vector<uint8_t>& bytes);
    // A snapshot from its values (Version is their sum).
    GameState(std::optional<int64_t> money, std::optional<bool> adsShown, std::vector<PackEntry> packs);

    bool IsValid() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    std::string GetParametersString() const;
    std::vector<uint8_t> GetParametersByte() const;

    // Writes the snapshot into the local state without asking for a cloud save: the balance,
    // the ads flag (adsChanged hears the new value), and for every listed pack: owned, its
    // level in each of the seven languages, its repeated passage in them switched off. A
    // snapshot that is not valid writes nothing. The caller resets the packs first (see
    // MainController::UpdateGameState).
    void SaveState(SaveManager& saveManager, MoneyManager& money,
                   const std::function<void(bool adsShown)>& adsChanged = {}) const;

    // The state a restore applies when the cloud copy has more progress than the device:
    // the cloud's balance plus the coins bought here since the last commit, the ads flag off
    // if either side has it off, every pack owned on either side (the cloud's first, in its
    // order, then the device's others), each level the higher of the two.
    static GameState Merge(const GameState& cloud, const GameState& local, int64_t unsyncedCoins);

    const std::optional<int64_t>& Money() const { return _money; }
    const std::optional<bool>& AdsShown() const { return _adsShown; }
    const std::vector<PackEntry>& Packs() const { return _packs; }
    bool HasPacks() const { return _hasPacks; } // whether the snapshot has a pck value
    const PackEntry* FindPack(const std::string& id) const;

    int Version = 0;

private:
    void Parse(const std::string& text);
    bool Fail(std::string why, int version);
    static int SumOf(const std::vector<PackEntry>& packs);

    std::optional<int64_t> _money;
    std::optional<bool> _adsShown;
    std::vector<PackEntry> _packs;
    bool _hasPacks = false;
    std::string _error;
};
