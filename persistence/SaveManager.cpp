/*
 * Gives typed access to the game's settings and progress in a key-value preferences store. Getters
 * and setters pass through a few value forms (integer, flag, text, date); a stored value of the
 * wrong kind is logged and read as absent, so the getter's default applies. Values that belong to
 * a pack, language or reveal mode get their key by joining parts, so changing a part or its place
 * cuts the game off from what players have stored. Some questions also write: FirstOne,
 * IsNewInstallOrReinstall, PlayerUniqueGuid, AppStartTime and IsBonusActivity record their answer.
 * The clock, language, mode and random source are supplied from outside.
 */
#include "persistence/SaveManager.h"

#include <clocale>
#include <climits>
#include <cmath>
#include <memory>
#include <random>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "model/GameSettings.h"
#include "model/Setting.h"
#include "model/TimeForms.h"

#ifndef GLIMMO_VERSION
// Used when the build defines no version. The value becomes part of a key through _version, so a
// build with a different one counts as a new install in IsNewInstallOrReinstall().
#define GLIMMO_VERSION "dev"
#endif

namespace {

constexpr const char* Tag = "SaveManager";

// Fixed keys.
constexpr const char* MoneyAmountKey = "_MoneyAmount";
constexpr const char* FirstOneKey = "_firstOneApplication";
// A prefix, not a whole key: the version is appended to it.
constexpr const char* NewInstallKey = "_NewInstallOrReinstall";
constexpr const char* CountStartGameKey = "_countStartGame";
constexpr const char* CountTimeActivityGameKey = "_countTimeActivityGame";
constexpr const char* SoundKey = "_sound";
constexpr const char* TutorialActivityKey = "_tutorialActivity";
constexpr const char* TutorialGameDialogKey = "_tutorialGameDialogActivity";
constexpr const char* TutorialBuyOnClickKey = "_tutorialBuyOnClick";
constexpr const char* TutorialPackKey = "_tutorialPackActivity";
constexpr const char* TutorialModeKey = "_tutorialModeKey";
// Holds a date, the moment after which the next bonus is due, and not a flag.
constexpr const char* BonusKey = "_bonusActivity";
constexpr const char* AppodealKey = "_appodealActivity";
constexpr const char* BeggarKey = "_beggarActivity";
constexpr const char* BeggarDateKey = "_beggarDateStartActivity";
constexpr const char* SignInKey = "IsSingInBefore";
constexpr const char* PlayerGuidKey = "_playerUniqueGuid";
constexpr const char* SessionCodeKey = "_sessionCode";
constexpr const char* MainLanguageKey = "_mainLanguageEqualsCL";
constexpr const char* LocaleNameKey = "_LocaleName";
constexpr const char* AppStartTimeKey = "_AppStartTimeKey";
constexpr const char* LastInterTimeKey = "_LastInterTimeKey";
constexpr const char* LastRewardedTimeKey = "_LastRewardedTimeKey";
constexpr const char* IsActiveRewardedKey = "_IsActiveRewarded";
constexpr const char* IsShownConsentKey = "_IsShownConsentKey";
constexpr const char* LastRejectConsentKey = "_LastRejectConsentTimeKey";
constexpr const char* UnsyncedBoughtCoinsKey = "_unsyncedBoughtCoins";
constexpr const char* PendingRestoreKey = "_pendingCloudRestore";
constexpr const char* LastCountryCodeKey = "_LastCountryCodeKey";
constexpr const char* InstallationDateKey = "_installationDate";
constexpr const char* RetentionIndexKey = "_currentRetentionIndex";
constexpr const char* IsSendDeviceIdKey = "_IsSendDeviceId";
constexpr const char* SpentMoneyKey = "_spentMoney";
constexpr const char* EventConfigKey = "eventConfig";
constexpr const char* EventNewConfigKey = "eventNewConfig";
constexpr const char* EventCurrentPackIdKey = "eventCurrentPackId";
constexpr const char* EventUsedPacksKey = "eventUsedPacks";
constexpr const char* PackUpdateDateKey = "packUpdateDateKey";
constexpr const char* PackRandUpdateDateKey = "packRandUpdateDate";
constexpr const char* CurrentEventModeKey = "currentEventModeKey";
constexpr const char* PreviousModesKey = "previousModes";
constexpr const char* RandPackKey = "randPack";

// Per-pack key parts.
constexpr const char* PurchasedPackKey = "_purchasedPack";
constexpr const char* PackNotLoadKey = "_packNotLoad";
constexpr const char* PackVersionKey = "packVersion";
constexpr const char* PackClickDateKey = "_packClickDate";
constexpr const char* SecondGameKey = "_secondGame";
constexpr const char* IsStartedPackKey = "_isStartedPack";
constexpr const char* LevelStartTimeKey = "_levelStartTime";
constexpr const char* LevelTimeSpanKey = "_levelTimeSpan";
// Does two jobs: it is a part of two keys, and it is also the text stored to mean that repeated
// passage is off.
constexpr const char* RepeatedPassage = "_repeatedPassage";

// What SessionCode() answers while no code is stored, so a caller cannot take a non-empty answer
// as proof of a stored code.
constexpr const char* SessionCodeDefault = "_isAutorized";
constexpr const char* CountryCodeDefault = "Unknown";
// Has 36 characters. PlayerUniqueGuid() scales by 36 and bounds its index by 35, so the length and
// those two numbers must change together.
constexpr const char* GuidAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The engine sits behind a shared pointer, so copies of the returned function go on with one
// sequence. With an engine of its own, each copy would repeat the same numbers.
GameModeController::UnitRandom MakeDefaultRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Reads the C locale in force at the time of the call. The constructor keeps the result, so a
// later locale change has an effect only through SetCultureDecimalSeparator().
std::string CultureDecimalSeparator() {
    const std::lconv* lc = std::localeconv();
    return lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
}

// A JSON array text, or nullopt (logged) when the stored text is something else.
std::optional<engine::Json> ReadJsonArray(const std::string& key, const std::string& text) {
    std::string error;
    auto json = engine::ParseJson(text, &error);
    if (!json || !json->is_array()) {
        engine::Log::Error(Tag, "stored " + key + " is not a JSON list, read as empty: " + (json ? "not an array" : error));
        return std::nullopt;
    }
    return json;
}

} // namespace

// A null setting is allowed: the starting coins, the bonus interval and the event configuration
// then come from a default-made Setting.
SaveManager::SaveManager(engine::Prefs& prefs, GameClock clock, const Setting* setting)
    : _prefs(prefs),
      _clock(std::move(clock)),
      _moneyStart(setting ? setting->moneyStart : Setting{}.moneyStart),
      _bonusDay(setting ? setting->bonusDay : Setting{}.bonusDay),
      _builtInEventConfig(setting ? setting->eventConfig : Setting{}.eventConfig),
      _random(MakeDefaultRandom()),
      _version(GLIMMO_VERSION),
      _cultureDecimalSeparator(CultureDecimalSeparator()) {}

void SaveManager::SetLanguageProvider(std::function<std::string()> provider) { _language = std::move(provider); }
// Keeps the pointer, so the controller must live as long as it is used here. With null,
// CurrentMode() answers LimitedErasure.
void SaveManager::SetModeController(const GameModeController* modes) { _modes = modes; }
// An empty function brings back the default source, which keeps _random callable.
void SaveManager::SetRandom(GameModeController::UnitRandom random) {
    _random = random ? std::move(random) : MakeDefaultRandom();
}
// Keeps the pointer, so the settings must outlive their use here; null makes CurrentEventMode()
// draw with default-made settings.
void SaveManager::SetGameSettings(const GameSettings* settings) { _gameSettings = settings; }
// Has to come before the first IsNewInstallOrReinstall(), since that call builds its key from the
// version and then keeps its answer.
void SaveManager::SetVersion(std::string version) { _version = std::move(version); }
void SaveManager::SetCultureDecimalSeparator(std::string separator) { _cultureDecimalSeparator = std::move(separator); }

std::string SaveManager::CurrentLanguage() const {
    // A provider takes precedence over the stored locale name, and "en" is the answer when neither
    // gives a language. The methods without a language parameter build their keys from this, so a
    // change of language switches them to another set of stored values.
    if (_language) return _language();
    std::string stored = LocaleName();
    return stored.empty() ? "en" : stored;
}

SaveManager::GameMode SaveManager::CurrentMode() const {
    return _modes ? _modes->CurrentMode() : GameMode::LimitedErasure;
}

double SaveManager::NextRandom() const { return _random(); }

// --- value forms ---------------------------------------------------------------------------

int SaveManager::ReadInt(std::string_view key, int def) const {
    if (!_prefs.HasKey(key)) return def;
    const int64_t a = _prefs.GetInt(key, 0);
    // Two reads with different defaults tell a real 0 from a value that is not an integer. A
    // stored 0 answers 0 both times, while a value of another kind answers with the default, first
    // 0 and then 1.
    if (a == 0 && _prefs.GetInt(key, 1) == 1) {
        engine::Log::Error(Tag, "stored " + std::string(key) + " is not an integer, read as absent");
        return def;
    }
    // The store holds 64-bit numbers. Without this check the cast would wrap, and 4294967296 would
    // read as 0.
    if (a < INT_MIN || a > INT_MAX) {
        engine::Log::Error(Tag, "stored " + std::string(key) + " is out of the 32-bit range, read as absent");
        return def;
    }
    return static_cast<int>(a);
}

void SaveManager::WriteInt(const std::string& key, int64_t value) { _prefs.SetInt(key, value); }

bool SaveManager::ReadFlag(std::string_view key, bool def) const {
    if (!_prefs.HasKey(key)) return def;
    const int64_t a = _prefs.GetInt(key, 0);
    // The same double read as in ReadInt: an answer that follows the default means that the value
    // is no integer.
    if (a == 0 && _prefs.GetInt(key, 1) == 1) {
        engine::Log::Error(Tag, "stored " + std::string(key) + " is not an integer flag, read as absent");
        return def;
    }
    // Only 1 is true. Any other stored integer, such as 2, reads as false even where def is true.
    return a == 1;
}

void SaveManager::WriteFlag(const std::string& key, bool value) { _prefs.SetInt(key, value ? 1 : 0); }

std::string SaveManager::ReadText(std::string_view key, const std::string& def) const {
    if (!_prefs.HasKey(key)) return def;
    // The key exists at this point, so a null pointer means a value of another kind, which is
    // logged and replaced by def.
    const std::string* value = _prefs.FindString(key);
    if (!value) {
        engine::Log::Error(Tag, "stored " + std::string(key) + " is not a text, read as absent");
        return def;
    }
    return *value;
}

void SaveManager::WriteText(const std::string& key, const std::string& value) { _prefs.SetString(key, value); }

std::optional<DateTime> SaveManager::ReadDate(std::string_view key) const {
    if (!_prefs.HasKey(key)) return std::nullopt;
    const std::string* text = _prefs.FindString(key);
    // A missing key returned silently above; a value that is not a text or does not parse gives
    // nullopt as well, but with a log entry.
    auto date = text ? TimeForms::ParseDate(*text) : std::nullopt;
    if (!date)
        engine::Log::Error(Tag, "stored " + std::string(key) + " is not a date (\"" + (text ? *text : std::string()) +
                                    "\"), read as absent");
    return date;
}

// A missing date and an unreadable one both end in def; callers that must tell "no date" from a
// default use the overload that returns an optional.
DateTime SaveManager::ReadDate(std::string_view key, DateTime def) const { return ReadDate(key).value_or(def); }

void SaveManager::WriteDate(const std::string& key, DateTime value) { WriteText(key, TimeForms::FormatDate(value)); }

// Goes back seven days and then to the start of that week, so a pack date that is missing reads as
// the week before the present one.
DateTime SaveManager::DefaultWeekStart() const { return TimeForms::WeekStart(Now().AddDays(-7)); }

// --- integers ------------------------------------------------------------------------------

int SaveManager::CountStartGame() const { return ReadInt(CountStartGameKey, 0); }
void SaveManager::SetCountStartGame(int value) { WriteInt(CountStartGameKey, value); }
int SaveManager::CountTimeActivityGame() const { return ReadInt(CountTimeActivityGameKey, 0); }
void SaveManager::SetCountTimeActivityGame(int value) { WriteInt(CountTimeActivityGameKey, value); }
int SaveManager::CurrentRetentionIndex() const { return ReadInt(RetentionIndexKey, 0); }
void SaveManager::SetCurrentRetentionIndex(int value) { WriteInt(RetentionIndexKey, value); }
int SaveManager::MoneyAmount() const { return ReadInt(MoneyAmountKey, _moneyStart); }
// Stores the number and nothing more; the event and the cloud-save request are added by
// MoneyManager. Until the first write MoneyAmount() answers _moneyStart, which reading does not
// store, so a changed starting amount still reaches a player without a stored balance.
void SaveManager::WriteMoneyAmount(int value) { WriteInt(MoneyAmountKey, value); }

// --- flags ---------------------------------------------------------------------------------

bool SaveManager::SoundActivity() const { return ReadFlag(SoundKey, true); }
void SaveManager::SetSoundActivity(bool value) { WriteFlag(SoundKey, value); }
bool SaveManager::TutorialActivity() const { return ReadFlag(TutorialActivityKey, true); }
void SaveManager::SetTutorialActivity(bool value) { WriteFlag(TutorialActivityKey, value); }
bool SaveManager::TutorialGameDialogActivity() const { return ReadFlag(TutorialGameDialogKey, true); }
void SaveManager::SetTutorialGameDialogActivity(bool value) { WriteFlag(TutorialGameDialogKey, value); }
bool SaveManager::TutorialBuyOnClick() const { return ReadFlag(TutorialBuyOnClickKey, true); }
void SaveManager::SetTutorialBuyOnClick(bool value) { WriteFlag(TutorialBuyOnClickKey, value); }
bool SaveManager::TutorialPackActivity() const { return ReadFlag(TutorialPackKey, true); }
void SaveManager::SetTutorialPackActivity(bool value) { WriteFlag(TutorialPackKey, value); }
bool SaveManager::ActivityAppodeal() const { return ReadFlag(AppodealKey, true); }
// GameState takes this flag into its snapshot and writes it back from there. Setting it requests
// no cloud save.
void SaveManager::SetActivityAppodeal(bool value) { WriteFlag(AppodealKey, value); }
bool SaveManager::BeggarActivityDialog() const { return ReadFlag(BeggarKey, true); }
void SaveManager::SetBeggarActivityDialog(bool value) { WriteFlag(BeggarKey, value); }
bool SaveManager::IsSingIn() const { return ReadFlag(SignInKey, false); }
void SaveManager::SetIsSingIn(bool value) { WriteFlag(SignInKey, value); }
bool SaveManager::IsSendDeviceId() const { return ReadFlag(IsSendDeviceIdKey, false); }
void SaveManager::SetIsSendDeviceId(bool value) { WriteFlag(IsSendDeviceIdKey, value); }
bool SaveManager::IsActiveRewarded() const { return ReadFlag(IsActiveRewardedKey, true); }
void SaveManager::SetIsActiveRewarded(bool value) { WriteFlag(IsActiveRewardedKey, value); }
bool SaveManager::IsShownConsent() const { return ReadFlag(IsShownConsentKey, false); }
void SaveManager::SetIsShownConsent(bool value) { WriteFlag(IsShownConsentKey, value); }

bool SaveManager::FirstOne() {
    // The store is read once per SaveManager, and the 0 written straight after is for the next
    // start. The answer is kept in _firstOne, because a second read during the same run would find
    // that 0 and deny that this is the first run.
    if (!_firstOne) {
        _firstOne = ReadInt(FirstOneKey, 1);
        WriteInt(FirstOneKey, 0);
    }
    return *_firstOne == 1;
}

bool SaveManager::IsNewInstallOrReinstall() {
    // Works like FirstOne(), but with the version in the key. With version 1.1 after 1.0 the key
    // is new, ReadInt falls back to 1 and the answer is true for that whole run.
    if (!_newInstall) {
        const std::string key = NewInstallKey + _version;
        _newInstall = ReadInt(key, 1);
        WriteInt(key, 0);
    }
    return *_newInstall == 1;
}

// --- texts ---------------------------------------------------------------------------------

std::string SaveManager::MainLanguage() const { return ReadText(MainLanguageKey, ""); }
void SaveManager::SetMainLanguage(const std::string& value) { WriteText(MainLanguageKey, value); }
std::string SaveManager::LocaleName() const { return ReadText(LocaleNameKey, ""); }
void SaveManager::SetLocaleName(const std::string& value) { WriteText(LocaleNameKey, value); }
std::string SaveManager::SessionCode() const { return ReadText(SessionCodeKey, SessionCodeDefault); }
void SaveManager::SetSessionCode(const std::string& value) { WriteText(SessionCodeKey, value); }
std::string SaveManager::LastCountryCode() const { return ReadText(LastCountryCodeKey, CountryCodeDefault); }
void SaveManager::SetLastCountryCode(const std::string& value) { WriteText(LastCountryCodeKey, value); }
std::string SaveManager::EventConfig() const { return ReadText(EventConfigKey, _builtInEventConfig); }
// Until a text is stored, EventConfig() answers the built-in configuration. Storing an empty text
// does not bring that back, because the default applies to a missing key and not to an empty
// value.
void SaveManager::SetEventConfig(const std::string& value) { WriteText(EventConfigKey, value); }
std::string SaveManager::EventNewConfig() const { return ReadText(EventNewConfigKey, ""); }
void SaveManager::SetEventNewConfig(const std::string& value) { WriteText(EventNewConfigKey, value); }
std::string SaveManager::EventCurrentPackId() const { return ReadText(EventCurrentPackIdKey, ""); }
void SaveManager::SetEventCurrentPackId(const std::string& value) { WriteText(EventCurrentPackIdKey, value); }
std::string SaveManager::RandPack() const { return ReadText(RandPackKey, ""); }
void SaveManager::SetRandPack(const std::string& value) { WriteText(RandPackKey, value); }

std::optional<std::vector<SaveManager::RandLevel>> SaveManager::GetRandPackPlan() const {
    // nullopt means that there is no readable list, while an empty vector means a list without a
    // usable entry. Callers can therefore tell "no plan yet" from "a plan with nothing in it".
    const std::string text = RandPack();
    if (text.empty()) return std::nullopt;
    auto json = ReadJsonArray(RandPackKey, text);
    if (!json) return std::nullopt;
    std::vector<RandLevel> plan;
    size_t dropped = 0;
    for (const auto& item : *json) {
        const engine::Json* id = engine::FindMember(item, "PackId");
        const engine::Json* level = engine::FindMember(item, "Level");
        // Lies below the valid levels, so this one value can stand for a level that is missing, is
        // not a number or does not read as an integer.
        constexpr int64_t Bad = INT64_MIN;
        const int64_t n = level && level->is_number() ? engine::AsInt(*level, Bad) : Bad;
        // A bad entry is skipped and counted while the rest of the plan stays usable. The bounds
        // come before the cast to int, which would otherwise change a large level.
        if (!id || !id->is_string() || n == Bad || n < 0 || n > INT_MAX) {
            ++dropped;
            continue;
        }
        plan.push_back({id->get<std::string>(), static_cast<int>(n)});
    }
    if (dropped) engine::Log::Error(Tag, "stored randPack: dropped " + std::to_string(dropped) + " unreadable entries");
    return plan;
}

// The member names must match those looked up in GetRandPackPlan(). An empty plan is stored as an
// empty list and reads back as an empty vector, not as nullopt.
void SaveManager::SetRandPackPlan(const std::vector<RandLevel>& plan) {
    engine::Json array = engine::Json::array();
    for (const auto& entry : plan) {
        engine::Json item = engine::Json::object();
        item["PackId"] = entry.PackId;
        item["Level"] = entry.Level;
        array.push_back(std::move(item));
    }
    SetRandPack(engine::DumpJson(array));
}

std::string SaveManager::PlayerUniqueGuid() {
    std::string stored = ReadText(PlayerGuidKey, "");
    // The id is made on the first request and returned unchanged afterwards. An empty or
    // unreadable stored value counts as missing and is replaced by a new id.
    if (!stored.empty()) return stored;
    std::string id;
    for (int group = 0; group < 3; ++group) {
        // Puts the hyphen before the second and third group, so the result has three groups of
        // four, such as AB3D-7K2M-QX90.
        if (group) id += '-';
        for (int i = 0; i < 4; ++i) {
            const double r = NextRandom();
            // A value of 0.5 gives index 18, the letter S.
            int index = static_cast<int>(std::floor(r * 36));
            // A source given to SetRandom() may answer exactly 1.0, which makes the index 36, one
            // past the last character. The bound turns it into 35.
            if (index < 0 || index > 35) index = index < 0 ? 0 : 35;
            id += GuidAlphabet[index];
        }
    }
    WriteText(PlayerGuidKey, id);
    return id;
}

// --- dates ---------------------------------------------------------------------------------

DateTime SaveManager::InstallationDate() const { return ReadDate(InstallationDateKey, Now()); }
// Until this is called, InstallationDate() answers the current time anew on each call, because
// reading does not store it.
void SaveManager::SetInstallationDate(DateTime value) { WriteDate(InstallationDateKey, value); }
// MinValue stands for a missing date, so a check of the time passed since then finds it long ago.
// The advertisement times below use the same default.
DateTime SaveManager::DateStartBeggar() const { return ReadDate(BeggarDateKey, DateTime::MinValue()); }
void SaveManager::SetDateStartBeggar(DateTime value) { WriteDate(BeggarDateKey, value); }
DateTime SaveManager::PackUpdateDate() const { return ReadDate(PackUpdateDateKey, DefaultWeekStart()); }
// Cut down to the start of the week, so two dates within one week are stored as the same value and
// can be compared for equality.
void SaveManager::SetPackUpdateDate(DateTime value) { WriteDate(PackUpdateDateKey, TimeForms::WeekStart(value)); }
DateTime SaveManager::PackRandUpdateDate() const { return ReadDate(PackRandUpdateDateKey, DefaultWeekStart()); }
void SaveManager::SetPackRandUpdateDate(DateTime value) {
    WriteDate(PackRandUpdateDateKey, TimeForms::WeekStart(value));
}

DateTime SaveManager::AppStartTime() {
    // The first call stores the present time and later calls return that stored moment, across
    // restarts too. A stored text that does not parse is replaced in the same way.
    if (auto stored = ReadDate(AppStartTimeKey)) return *stored;
    // Cut to whole seconds before it is both stored and returned, so the two start from the same
    // value.
    const DateTime now = Now().WholeSeconds();
    WriteDate(AppStartTimeKey, now);
    return now;
}

DateTime SaveManager::LastInterTime() const { return ReadDate(LastInterTimeKey, DateTime::MinValue()); }
void SaveManager::SetLastInterTime(DateTime value) { WriteDate(LastInterTimeKey, value); }
DateTime SaveManager::LastRewardedTime() const { return ReadDate(LastRewardedTimeKey, DateTime::MinValue()); }
void SaveManager::SetLastRewardedTime(DateTime value) { WriteDate(LastRewardedTimeKey, value); }

std::optional<DateTime> SaveManager::LastRejectConsentTime() const { return ReadDate(LastRejectConsentKey); }
// An empty optional removes the key, since absence is how "no rejection" is stored;
// LastRejectConsentTime() then gives nullopt without logging an error.
void SaveManager::SetLastRejectConsentTime(std::optional<DateTime> value) {
    if (value) WriteDate(LastRejectConsentKey, *value);
    else _prefs.DeleteKey(LastRejectConsentKey);
}

int SaveManager::UnsyncedBoughtCoins() const { return ReadInt(UnsyncedBoughtCoinsKey, 0); }
void SaveManager::SetUnsyncedBoughtCoins(int value) { WriteInt(UnsyncedBoughtCoinsKey, value); }

std::string SaveManager::PendingRestore() const { return ReadText(PendingRestoreKey, ""); }
// An empty snapshot deletes the key, so PendingRestore() being empty is the sign that no restore
// is waiting.
void SaveManager::SetPendingRestore(const std::string& snapshot) {
    if (!snapshot.empty()) WriteText(PendingRestoreKey, snapshot);
    else _prefs.DeleteKey(PendingRestoreKey);
}

void SaveManager::SetNextDateBonus(DateTime value) { WriteDate(BonusKey, value); }

// Only looks at the date. IsBonusActivity() makes the same comparison but also uses the bonus up.
bool SaveManager::IsBonusDue() const { return Now() > ReadDate(BonusKey, DateTime::MinValue()); }

// A true answer moves the due date, so ask only when the bonus will really be given. With
// _bonusDay at 1, a call on Monday at 10:00 makes the next bonus due after Tuesday at 10:00,
// counted from the call and not from the old date. The comparison is strict, and with no date
// stored MinValue makes the first call true.
bool SaveManager::IsBonusActivity() {
    const DateTime next = ReadDate(BonusKey, DateTime::MinValue());
    const DateTime now = Now();
    if (now > next) {
        SetNextDateBonus(now.AddDays(_bonusDay));
        return true;
    }
    return false;
}

// --- others --------------------------------------------------------------------------------

double SaveManager::SpentMoney() const {
    if (!_prefs.HasKey(SpentMoneyKey)) return 0;
    const std::string text = ReadText(SpentMoneyKey, "0");
    // The separator matters for reading alone; SetSpentMoney() formats without it.
    if (auto v = TimeForms::ParseMoney(text, _cultureDecimalSeparator)) return *v;
    engine::Log::Error(Tag, "stored _spentMoney is not a number (\"" + text + "\"), read as 0");
    return 0;
}

void SaveManager::SetSpentMoney(double value) {
    // Infinity and NaN are refused before anything is written, so the amount stored earlier stays
    // in place.
    if (!std::isfinite(value)) {
        engine::Log::Error(Tag, "refused to store a money amount that is not a number");
        return;
    }
    WriteText(SpentMoneyKey, TimeForms::FormatMoney(value));
}

SaveManager::GameMode SaveManager::CurrentEventMode() const {
    // A drawn mode is not stored here, so two calls may give different answers until
    // SetCurrentEventMode() fixes one.
    if (_prefs.HasKey(CurrentEventModeKey)) {
        // The default of -1 is no reveal mode, so a value that ReadInt rejects also fails FromInt
        // and falls through to the random choice.
        const int stored = ReadInt(CurrentEventModeKey, -1);
        if (auto mode = GameModeController::FromInt(stored)) return *mode;
        engine::Log::Error(Tag, "stored currentEventModeKey is not a reveal mode, read as absent");
    }
    // Built once, on the first call that gets this far, and used while no settings have been
    // given.
    static const GameSettings Defaults;
    return GameModeController::GetRandomMode(_gameSettings ? *_gameSettings : Defaults, {}, _random);
}

void SaveManager::SetCurrentEventMode(GameMode value) { WriteInt(CurrentEventModeKey, static_cast<int>(value)); }

std::vector<std::string> SaveManager::EventUsedPacks() const {
    const std::string text = ReadText(EventUsedPacksKey, "");
    // An empty text means that no packs were used yet and returns before the JSON reader, which
    // would log it as an error.
    if (text.empty()) return {};
    auto json = ReadJsonArray(EventUsedPacksKey, text);
    if (!json) return {};
    std::vector<std::string> out;
    size_t dropped = 0;
    for (const auto& item : *json) {
        // Entries are judged one at a time, so a single wrong one does not lose the record of the
        // other packs.
        if (item.is_string()) out.push_back(item.get<std::string>());
        else ++dropped;
    }
    if (dropped) engine::Log::Error(Tag, "stored eventUsedPacks: dropped " + std::to_string(dropped) + " entries that are not texts");
    return out;
}

// Replaces the whole list, so a caller that adds a pack has to pass the earlier ones again.
void SaveManager::SetEventUsedPacks(const std::vector<std::string>& value) {
    WriteText(EventUsedPacksKey, engine::DumpJson(engine::Json(value)));
}

std::vector<int> SaveManager::PreviousModes() const {
    const std::string text = ReadText(PreviousModesKey, "");
    if (text.empty()) return {};
    auto json = ReadJsonArray(PreviousModesKey, text);
    if (!json) return {};
    std::vector<int> out;
    size_t dropped = 0;
    for (const auto& item : *json) {
        // An item that is not a number becomes -1, which FromInt turns down. Numbers that match no
        // mode are dropped by the same test, so the modes returned can be converted without a
        // further check.
        const int64_t v = item.is_number() ? engine::AsInt(item, -1) : -1;
        if (GameModeController::FromInt(v)) out.push_back(static_cast<int>(v));
        else ++dropped;
    }
    if (dropped) engine::Log::Error(Tag, "stored previousModes: dropped " + std::to_string(dropped) + " entries that are not modes");
    return out;
}

// The numbers are not checked on writing; PreviousModes() drops those that are no modes when it
// reads them back.
void SaveManager::SetPreviousModes(const std::vector<int>& value) {
    WriteText(PreviousModesKey, engine::DumpJson(engine::Json(value)));
}

// --- per pack ------------------------------------------------------------------------------

bool SaveManager::GetPurchasedPack(const std::string& id) const { return ReadFlag(PurchasedPackKey + id, false); }
// The id follows the key part directly, so the pack animals is stored under _purchasedPackanimals.
// No cloud save is requested here.
void SaveManager::SetPurchasedPack(const std::string& id, bool value) { WriteFlag(PurchasedPackKey + id, value); }
bool SaveManager::GetPackNotLoad(const std::string& id) const { return ReadFlag(PackNotLoadKey + id, false); }
void SaveManager::SetPackNotLoad(const std::string& id, bool value) { WriteFlag(PackNotLoadKey + id, value); }
int SaveManager::GetPackVersion(const std::string& packId) const { return ReadInt(PackVersionKey + packId, 0); }
void SaveManager::SetPackVersion(const std::string& packId, int value) { WriteInt(PackVersionKey + packId, value); }
DateTime SaveManager::GetPackClickDate(const std::string& packId) const {
    return ReadDate(PackClickDateKey + packId, DateTime::MinValue());
}
void SaveManager::UpdatePackClickDate(const std::string& packId) { WriteDate(PackClickDateKey + packId, Now()); }
int SaveManager::GetSecondGame(const std::string& idPack) const { return ReadInt(SecondGameKey + idPack, 0); }
void SaveManager::SetSecondGame(const std::string& idPack, int value) { WriteInt(SecondGameKey + idPack, value); }
bool SaveManager::GetIsStartedPack(const std::string& id) const { return ReadFlag(IsStartedPackKey + id, false); }
// Takes no value: through this method the flag can only be switched on.
void SaveManager::SetIsStartedPack(const std::string& id) { WriteFlag(IsStartedPackKey + id, true); }
DateTime SaveManager::GetLevelStartTime(const std::string& packId) const {
    // Without a stored start the present moment is returned, so AddLevelTimeSpan() then adds next
    // to nothing instead of a huge span.
    return ReadDate(LevelStartTimeKey + packId, Now());
}
void SaveManager::UpdateLevelStartTime(const std::string& packId) { WriteDate(LevelStartTimeKey + packId, Now()); }

TimeSpan SaveManager::GetLevelTimeSpan(const std::string& packId) const {
    const std::string key = LevelTimeSpanKey + packId;
    // Checked first so that a pack without a recorded time reads as zero without an error in the
    // log; the error below is for a text that is present but unreadable.
    if (!_prefs.HasKey(key)) return TimeSpan::Zero();
    const std::string text = ReadText(key, "");
    if (auto span = TimeForms::ParseDuration(text)) return *span;
    engine::Log::Error(Tag, "stored " + key + " is not a duration (\"" + text + "\"), read as 00:00:00");
    return TimeSpan::Zero();
}

void SaveManager::SetLevelTimeSpan(const std::string& packId, TimeSpan value) {
    WriteText(LevelTimeSpanKey + packId, TimeForms::FormatDuration(value));
}

// Adds the time since the stored start to the pack's total but leaves the start where it is. Call
// UpdateLevelStartTime() before the next stretch: with a start at 10:00, calls at 10:05 and 10:08
// would add 5 and then 8 minutes.
void SaveManager::AddLevelTimeSpan(const std::string& packId) {
    TimeSpan played = Now() - GetLevelStartTime(packId);
    // The device clock may have been set back since the start. A negative span would shorten the
    // total, so it counts as zero.
    if (played < TimeSpan::Zero()) played = TimeSpan::Zero();
    SetLevelTimeSpan(packId, GetLevelTimeSpan(packId) + played);
}

// --- per pack and language -----------------------------------------------------------------

std::string SaveManager::CurrentLevelPackKey(const std::string& pack, const std::string& lang) {
    // For the pack animals and ru this gives animals_currentLevelPackru.
    return pack + "_currentLevelPack" + lang;
}
// The language occurs twice, as in animalsru_repeatedPassageru. Stored levels depend on this exact
// form, so it has to stay.
std::string SaveManager::RepeatedPassageLevelKey(const std::string& pack, const std::string& lang) {
    return pack + lang + RepeatedPassage + lang;
}
// Puts the language before the pack, as in _repeatedPassageruanimals, which keeps the switch apart
// from the level key above.
std::string SaveManager::RepeatedPassageSwitchKey(const std::string& pack, const std::string& lang) {
    return RepeatedPassage + lang + pack;
}
// The mode's name is part of the key, so each reveal mode has its own remainder for the same pack
// and language.
std::string SaveManager::RemainderClicksKey(const std::string& pack, const std::string& lang, GameMode mode) {
    return pack + "_remainderClicks" + lang + std::string(GameModeController::Name(mode));
}
// Has no mode in it, so the opened symbols of a pack are shared by the reveal modes.
std::string SaveManager::OpenSymbolsKey(const std::string& pack, const std::string& lang) {
    return pack + "_openSymbols" + lang;
}

int SaveManager::GetCurrentLevelPack(const std::string& idPack) const {
    return GetCurrentLevelPack(idPack, CurrentLanguage());
}
int SaveManager::GetCurrentLevelPack(const std::string& idPack, const std::string& language) const {
    return ReadInt(CurrentLevelPackKey(idPack, language), 0);
}
void SaveManager::SetCurrentLevelPack(const std::string& idPack, int level) {
    SetCurrentLevelPack(idPack, level, CurrentLanguage(), true);
}
// Pass false for save when a cloud snapshot is being applied, as GameState::SaveState does;
// otherwise each restored level would request a new cloud save.
void SaveManager::SetCurrentLevelPack(const std::string& idPack, int level, const std::string& language, bool save) {
    WriteInt(CurrentLevelPackKey(idPack, language), level);
    if (save) RequestCloudSave();
}
int SaveManager::GetCurrentLevelPackRepeatedPassage(const std::string& idPack) const {
    return ReadInt(RepeatedPassageLevelKey(idPack, CurrentLanguage()), 0);
}
// Kept under its own key, so replaying a pack leaves the normal level, the one GameState puts into
// its snapshot, unchanged. No cloud save is requested.
void SaveManager::SetCurrentLevelPackRepeatedPassage(const std::string& idPack, int level) {
    WriteInt(RepeatedPassageLevelKey(idPack, CurrentLanguage()), level);
}
bool SaveManager::ActivityCurrentLevelPackRepeatedPassage(const std::string& idPack) const {
    // The stored text works in reverse: empty means on and anything else means off. A missing key
    // reads as RepeatedPassage, so the switch is off by default.
    return ReadText(RepeatedPassageSwitchKey(idPack, CurrentLanguage()), RepeatedPassage).empty();
}
void SaveManager::SetActivityCurrentLevelPackRepeatedPassage(const std::string& idPack, bool active) {
    SetActivityCurrentLevelPackRepeatedPassage(idPack, CurrentLanguage(), active);
}
void SaveManager::SetActivityCurrentLevelPackRepeatedPassage(const std::string& idPack, const std::string& language,
                                                            bool active) {
    // Switching on stores an empty text and must not delete the key instead, because a missing key
    // reads as off.
    WriteText(RepeatedPassageSwitchKey(idPack, language), active ? "" : RepeatedPassage);
}
// Picks the level to play: the replay level while repeated passage is on in the current language,
// otherwise the normal one.
int SaveManager::GetGameLevelNumberForPack(const std::string& packId) const {
    return ActivityCurrentLevelPackRepeatedPassage(packId) ? GetCurrentLevelPackRepeatedPassage(packId)
                                                           : GetCurrentLevelPack(packId);
}

std::string SaveManager::GetRemainderClicks(const std::string& idPack) const {
    return ReadText(RemainderClicksKey(idPack, CurrentLanguage(), CurrentMode()), "");
}

// With allMods the remainder is written for each reveal mode, but still in the current language
// alone. The language is read once, so the keys written by one call agree on it.
void SaveManager::SetRemainderClicks(const std::string& idPack, const std::string& remainder, bool allMods) {
    const std::string lang = CurrentLanguage();
    if (!allMods) {
        WriteText(RemainderClicksKey(idPack, lang, CurrentMode()), remainder);
        return;
    }
    for (GameMode mode : GameModeController::AllModes()) WriteText(RemainderClicksKey(idPack, lang, mode), remainder);
}

std::string SaveManager::GetCharUseOrHandlerOpen(const std::string& idPack) const {
    return ReadText(OpenSymbolsKey(idPack, CurrentLanguage()), "");
}
void SaveManager::SetCharUseOrHandlerOpen(const std::string& idPack, const std::string& blockChars) {
    WriteText(OpenSymbolsKey(idPack, CurrentLanguage()), blockChars);
}

// --- reveal-mode introductions -------------------------------------------------------------

bool SaveManager::IsShowedMode(GameMode mode) const {
    return ReadFlag(TutorialModeKey + std::string(GameModeController::Name(mode)), false);
}
// The key ends in the mode's name, so a renamed mode would count as not yet introduced.
void SaveManager::ShowedMode(GameMode mode) {
    WriteFlag(TutorialModeKey + std::string(GameModeController::Name(mode)), true);
}
