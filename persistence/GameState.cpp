/*
 * Turns the player's progress into a text of name;value pairs, reads such a text back, and merges
 * two snapshots. The constructors end in one of two states: values whose weighted levels add up to
 * Version, or nothing but an error text, left by Fail. Parse first gathers the pairs in a map and
 * then reads v, m, ad and pck from it, so their order in the text does not matter. SaveState
 * passes the values on to MoneyManager and SaveManager through calls that do not request a cloud
 * save. Merge goes through the value constructor, so the merged Version is counted afresh.
 */
#include "persistence/GameState.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <set>

#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"

namespace {
// The result is a view into s and lasts only as long as the text behind it. For blank input the
// early return keeps npos out of substr, which would throw.
std::string_view Trim(std::string_view s) {
    const char* space = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Empty pieces are kept, so there is one piece more than there are separators: "a;;b" gives "a",
// "" and "b", and an empty text gives one empty piece. Parse needs this to keep names and values
// paired when a value is empty.
std::vector<std::string_view> Split(std::string_view s, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(separator, start);
        pieces.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

// A decimal whole number (an optional '-', then digits only), within [low, high].
std::optional<int64_t> ReadInteger(std::string_view s, int64_t low, int64_t high) {
    if (s.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" gives 12 with end before the
    // 'x'. Comparing end with the end of the text refuses such a tail; a number too large for 64
    // bits is reported through error.
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Checks the form alone, so "xx" passes. Whether the game carries the language is a separate
// question for IsKnownLanguage, asked when levels are summed or applied.
bool IsLanguageCode(std::string_view s) {
    return s.size() == 2 && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool IsKnownLanguage(const std::string& code) {
    const auto& languages = GameState::Languages();
    return std::find(languages.begin(), languages.end(), code) != languages.end();
}

// Takes one sequence per round: the lead byte gives the number of continuation bytes and the first
// bits, and each continuation byte adds six more. For C3 A9, extra is 1 and code starts as 3, then
// becomes (3 << 6) | 0x29 = 0xE9.
bool IsUtf8(const std::vector<uint8_t>& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t b = bytes[i];
        size_t extra = 0;
        uint32_t code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) extra = 1, code = b & 0x1F;
        else if ((b & 0xF0) == 0xE0) extra = 2, code = b & 0x0F;
        else if ((b & 0xF8) == 0xF0) extra = 3, code = b & 0x07;
        else return false;
        // Refuses a sequence cut off by the end of the input, before bytes[i + k] would read past
        // it.
        if (i + extra >= bytes.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // The smallest code point that needs each length, indexed by extra. It refuses overlong
        // forms: C0 80 decodes to 0, which is below 0x80. The same test refuses surrogates and
        // values above 0x10FFFF.
        static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
        if (code < Least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

const std::vector<std::string>& GameState::Languages() {
    static const std::vector<std::string> languages = {"ru", "en", "pt", "de", "es", "fr", "it"};
    return languages;
}

bool GameState::IsPlainPackId(const std::string& id) {
    if (id.empty() || id.size() > MaxPackIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::optional<int> GameState::PackEntry::LevelIn(const std::string& language) const {
    for (const LevelItem& item : Levels)
        if (item.Language == language) return item.Level;
    return std::nullopt;
}

// Levels in languages the game does not carry add nothing: ru-3, en--1 and xx-5 give 3 + 101 =
// 104. The sum runs in 64 bits and is clamped at the end, so a long list cannot overflow an int on
// the way.
int GameState::SumOf(const std::vector<PackEntry>& packs) {
    int64_t sum = 0;
    for (const PackEntry& pack : packs)
        for (const LevelItem& item : pack.Levels)
            if (IsKnownLanguage(item.Language)) sum += Weight(item.Level);
    return static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
}

GameState::GameState(const std::vector<std::string>& ownedPackIds, const SaveManager& saveManager) {
    _money = saveManager.MoneyAmount();
    _adsShown = saveManager.ActivityAppodeal();
    // Set even when no pack qualifies, so the text then carries an empty pck value rather than
    // none.
    _hasPacks = true;
    std::set<std::string> seen;
    for (const std::string& packId : ownedPackIds) {
        // An id that would break the text form never goes into it (the pack list only holds
        // plain ids, so this is a guard, not a filter).
        if (!IsPlainPackId(packId) || !seen.insert(packId).second) continue;
        PackEntry entry{packId, {}};
        // Each language gets an item, also where nothing is stored, because GetCurrentLevelPack
        // answers 0 for a missing level.
        for (const std::string& language : Languages())
            entry.Levels.push_back({language, saveManager.GetCurrentLevelPack(packId, language)});
        _packs.push_back(std::move(entry));
    }
    Version = SumOf(_packs);
}

GameState::GameState(std::optional<int64_t> money, std::optional<bool> adsShown, std::vector<PackEntry> packs)
    : _money(money), _adsShown(adsShown), _packs(std::move(packs)), _hasPacks(true) {
    Version = SumOf(_packs);
}

GameState::GameState(const std::string& text) { Parse(text); }

GameState::GameState(const std::vector<uint8_t>& bytes) {
    if (!IsUtf8(bytes)) {
        Fail("the snapshot is not UTF-8 text", -1);
        return;
    }
    Parse(std::string(bytes.begin(), bytes.end()));
}

// Drops whatever was read before the failure, so a snapshot refused halfway exposes no part of
// itself. IsValid() looks only at the error text, so why must not be empty. Callers pass 0 as
// version for an odd number of pieces and -1 for the other failures.
bool GameState::Fail(std::string why, int version) {
    _money.reset();
    _adsShown.reset();
    _packs.clear();
    _hasPacks = false;
    _error = std::move(why);
    Version = version;
    return false;
}

void GameState::Parse(const std::string& source) {
    const std::string_view text = Trim(source);
    if (text.empty()) return; // no values, Version 0
    const std::vector<std::string_view> pieces = Split(text, ';');
    // A ';' at the end counts too: "v;0;" splits into three pieces and is refused.
    if (pieces.size() % 2 != 0) {
        Fail("the snapshot has an odd number of pieces", 0);
        return;
    }
    // A later pair with the same name replaces an earlier one.
    std::map<std::string, std::string, std::less<>> values;
    // Names and values are trimmed, so "v ; 3" reads like "v;3". Names that are not looked up
    // below are ignored.
    for (size_t i = 0; i < pieces.size(); i += 2) values[std::string(Trim(pieces[i]))] = std::string(Trim(pieces[i + 1]));

    // A text that is not empty must carry v, even if it holds no other value.
    const auto v = values.find("v");
    const std::optional<int64_t> version = v == values.end() ? std::nullopt : ReadInteger(v->second, 0, INT_MAX);
    if (!version) {
        Fail("the snapshot's v is missing or not a whole number", -1);
        return;
    }
    // Without m the balance stays unset, and SaveState then leaves the stored one alone. The same
    // holds for ad below.
    if (const auto m = values.find("m"); m != values.end()) {
        _money = ReadInteger(m->second, 0, INT_MAX);
        if (!_money) {
            Fail("the snapshot's balance is not a whole number from 0: '" + m->second + "'", -1);
            return;
        }
    }
    if (const auto ad = values.find("ad"); ad != values.end()) {
        if (ad->second != "0" && ad->second != "1") {
            Fail("the snapshot's ads flag is neither 0 nor 1: '" + ad->second + "'", -1);
            return;
        }
        _adsShown = ad->second == "1";
    }
    if (const auto pck = values.find("pck"); pck != values.end()) {
        _hasPacks = true;
        std::set<std::string> ids;
        for (std::string_view entry : Split(pck->second, ',')) {
            if (entry.empty()) continue; // a trailing ',' ends the list
            // The first '$' ends the id. A second one lands in an item, where it fits neither a
            // language code nor a number, and so fails the snapshot.
            const size_t dollar = entry.find('$');
            if (dollar == std::string_view::npos) {
                Fail("a pack entry has no '$'", -1);
                return;
            }
            PackEntry pack{std::string(entry.substr(0, dollar)), {}};
            if (!IsPlainPackId(pack.Id)) {
                Fail("a pack id is not a plain pack id: '" + pack.Id + "'", -1);
                return;
            }
            if (!ids.insert(pack.Id).second) {
                Fail("the pack " + pack.Id + " is listed twice", -1);
                return;
            }
            std::set<std::string> languages;
            for (std::string_view item : Split(entry.substr(dollar + 1), '#')) {
                // Items are written with a '#' after them, so the last piece is normally empty.
                if (item.empty()) continue;
                // The level may be -1, so the code ends at the first '-'.
                const size_t dash = item.find('-');
                // In "ru--1" the first dash is at 2, which leaves "-1" as the level. Without a
                // dash, code is the whole item and level is nullopt, so the item is refused below.
                const std::string_view code = item.substr(0, dash);
                const std::optional<int64_t> level =
                    dash == std::string_view::npos ? std::nullopt
                                                   : ReadInteger(item.substr(dash + 1), FinishedLevel, MaxLevel);
                if (!IsLanguageCode(code) || !level) {
                    Fail("a level item of " + pack.Id + " does not read: '" + std::string(item) + "'", -1);
                    return;
                }
                if (!languages.insert(std::string(code)).second) {
                    Fail("the pack " + pack.Id + " lists a language twice", -1);
                    return;
                }
                pack.Levels.push_back({std::string(code), static_cast<int>(*level)});
            }
            _packs.push_back(std::move(pack));
        }
    }
    // Fits an int, since ReadInteger has bounded it by INT_MAX.
    Version = static_cast<int>(*version);
    // v is the amount of progress the levels carry; one that claims more (or less) is damaged.
    if (Version != SumOf(_packs)) Fail("the snapshot's v is not the sum of its levels", -1);
}

// Unset values are left out instead of being written as defaults. A failed snapshot has no values
// and is not valid, so its text is empty.
std::string GameState::GetParametersString() const {
    std::string text;
    auto add = [&text](const char* name, const std::string& value) {
        if (!text.empty()) text += ';';
        text += name;
        text += ';';
        text += value;
    };
    if (_money) add("m", std::to_string(*_money));
    if (_adsShown) add("ad", *_adsShown ? "1" : "0");
    if (_hasPacks) {
        std::string packs;
        for (const PackEntry& pack : _packs) {
            // Packs have a ',' between them while level items have a '#' after them, as in
            // animals$ru-3#,cars$ru--1#.
            if (!packs.empty()) packs += ',';
            packs += pack.Id + '$';
            for (const LevelItem& item : pack.Levels) packs += item.Language + '-' + std::to_string(item.Level) + '#';
        }
        add("pck", packs);
    }
    // The condition keeps a valid snapshot without values an empty text, which Parse accepts,
    // instead of turning it into v;0.
    if (IsValid() && (_money || _adsShown || _hasPacks || Version != 0)) add("v", std::to_string(Version));
    return text;
}

std::vector<uint8_t> GameState::GetParametersByte() const {
    const std::string text = GetParametersString();
    return {text.begin(), text.end()};
}

void GameState::SaveState(SaveManager& saveManager, MoneyManager& money,
                          const std::function<void(bool adsShown)>& adsChanged) const {
    if (!IsValid()) return;
    if (_money) money.SetMoneyNotSaveDate(*_money);
    if (_adsShown) {
        saveManager.SetActivityAppodeal(*_adsShown);
        if (adsChanged) adsChanged(*_adsShown);
    }
    // Packs missing from the snapshot are not touched here, so clearing them beforehand is up to
    // the caller.
    for (const PackEntry& pack : _packs) {
        saveManager.SetPurchasedPack(pack.Id, true);
        for (const LevelItem& item : pack.Levels) {
            // Progress in a language the game does not carry has no key to go to.
            if (!IsKnownLanguage(item.Language)) continue;
            // The last argument, false, holds back the cloud-save request that a level change
            // would otherwise make.
            saveManager.SetCurrentLevelPack(pack.Id, item.Level, item.Language, false);
            saveManager.SetActivityCurrentLevelPackRepeatedPassage(pack.Id, item.Language, false);
        }
    }
}

// The pointer refers into this snapshot's own list and must not outlive it.
const GameState::PackEntry* GameState::FindPack(const std::string& id) const {
    for (const PackEntry& pack : _packs)
        if (pack.Id == id) return &pack;
    return nullptr;
}

GameState GameState::Merge(const GameState& cloud, const GameState& local, int64_t unsyncedCoins) {
    // The cloud's balance wins outright: with 500 in the cloud, 300 here and 50 unsynced coins the
    // result is 550. A negative unsyncedCoins counts as 0.
    std::optional<int64_t> money = cloud.Money() ? cloud.Money() : local.Money();
    if (money) money = std::clamp<int64_t>(*money + std::max<int64_t>(unsyncedCoins, 0), 0, INT_MAX);
    std::optional<bool> ads = cloud.AdsShown() ? cloud.AdsShown() : local.AdsShown();
    if (ads && local.AdsShown() && !*local.AdsShown()) ads = false; // a restore never switches ads back on

    std::vector<PackEntry> packs;
    // Compares weights but returns the level itself, so a finished pack (-1, weight 101) beats
    // level 40. On equal weight the first argument, the cloud's level, stays.
    auto higher = [](int a, int b) { return Weight(a) >= Weight(b) ? a : b; };
    for (const PackEntry& fromCloud : cloud.Packs()) {
        PackEntry merged = fromCloud;
        if (const PackEntry* here = local.FindPack(fromCloud.Id)) {
            for (LevelItem& item : merged.Levels)
                if (std::optional<int> mine = here->LevelIn(item.Language)) item.Level = higher(item.Level, *mine);
            // Adds the device's items for languages that the cloud entry lacks; the shared ones
            // were settled in the loop before.
            for (const LevelItem& item : here->Levels)
                if (!merged.LevelIn(item.Language)) merged.Levels.push_back(item);
        }
        packs.push_back(std::move(merged));
    }
    for (const PackEntry& here : local.Packs())
        if (!cloud.FindPack(here.Id)) packs.push_back(here);
    return GameState(money, ads, std::move(packs));
}
