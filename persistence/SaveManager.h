#pragma once
// The single gateway to the preferences store for everything the game keeps between runs
// (apart from pack files, picture-state files and keyed records). Every getter reads the
// store and every setter writes it at once; the only state of its own is the two read-once
// markers. Values are kept in fixed forms (see TimeForms for dates, durations and money);
// a stored value that does not read in its form counts as absent (its default) and is logged.
//
// Keys are built by concatenation: {pack} is a pack id, {lang} a content-language code,
// {mode} a reveal mode's name as GameModeController::Name spells it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "model/DateTime.h"
#include "model/GameModeController.h"
#include "model/TimeSpan.h"
#include "persistence/GameClock.h"

namespace engine {
class Prefs;
}
struct Setting;

class SaveManager {
public:
    using GameMode = GameModeController::GameMode;

    // One entry of the mixed event week's level plan.
    struct RandLevel {
        std::string PackId;
        int Level = 0;
        bool operator==(const RandLevel&) const = default;
    };

    // setting supplies moneyStart, bonusDay and the built-in eventConfig (the record's
    // defaults when null; the SaveManager keeps its own copy of those three values).
    SaveManager(engine::Prefs& prefs, GameClock clock, const Setting* setting = nullptr);
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    // --- collaborators (the start-up wires them; each has a stand-alone default) ----------
    // The current content language; default: the stored LocaleName, else "en".
    void SetLanguageProvider(std::function<std::string()> provider);
    // The mode of the level in hand; default: LimitedErasure.
    void SetModeController(const GameModeController* modes);
    // Random source of the player id and the event-mode default; default: a time-seeded one.
    void SetRandom(GameModeController::UnitRandom random);
    // Game settings whose turnedOffInEvent the event-mode default respects.
    void SetGameSettings(const GameSettings* settings);
    // The application's version (keys the new-install marker); default: the build's version.
    void SetVersion(std::string version);
    // The decimal separator of the device's culture, tried when reading a money amount that
    // is not in the invariant form; default: the C library's current one.
    void SetCultureDecimalSeparator(std::string separator);

    // Raised by the writes that ask for a cloud save of the progress snapshot (level
    // progress with save, and every balance change through MoneyManager::SetMoney).
    engine::Event<> OnCloudSaveRequested;
    void RequestCloudSave() { OnCloudSaveRequested.Invoke(); }

    std::string CurrentLanguage() const;
    GameMode CurrentMode() const;
    DateTime Now() const { return _clock.Now(); }

    // --- integers --------------------------------------------------------------------------
    int CountStartGame() const;
    void SetCountStartGame(int value);
    int CountTimeActivityGame() const;
    void SetCountTimeActivityGame(int value);
    int CurrentRetentionIndex() const;
    void SetCurrentRetentionIndex(int value);
    // The coin balance; written only through MoneyManager.
    int MoneyAmount() const;
    // Coins bought in the store on this device since the last cloud commit (a restore adds
    // them to the cloud's balance, so a purchase is never lost to an older cloud copy).
    int UnsyncedBoughtCoins() const;
    void SetUnsyncedBoughtCoins(int value);

    // --- flags -----------------------------------------------------------------------------
    bool SoundActivity() const;
    void SetSoundActivity(bool value);
    bool TutorialActivity() const;
    void SetTutorialActivity(bool value);
    bool TutorialGameDialogActivity() const;
    void SetTutorialGameDialogActivity(bool value);
    bool TutorialBuyOnClick() const;
    void SetTutorialBuyOnClick(bool value);
    bool TutorialPackActivity() const;
    void SetTutorialPackActivity(bool value);
    bool ActivityAppodeal() const;
    void SetActivityAppodeal(bool value);
    bool NoAds() const { return !ActivityAppodeal(); }
    bool BeggarActivityDialog() const;
    void SetBeggarActivityDialog(bool value);
    bool IsSingIn() const;
    void SetIsSingIn(bool value);
    bool IsSendDeviceId() const;
    void SetIsSendDeviceId(bool value);
    bool IsActiveRewarded() const;
    void SetIsActiveRewarded(bool value);
    bool IsShownConsent() const;
    void SetIsShownConsent(bool value);
    // True throughout the very first run (read once per run, then the store holds 0).
    bool FirstOne();
    // True throughout the first run of this application version.
    bool IsNewInstallOrReinstall();

    // --- texts -----------------------------------------------------------------------------
    std::string MainLanguage() const;
    void SetMainLanguage(const std::string& value);
    std::string LocaleName() const;
    void SetLocaleName(const std::string& value);
    std::string SessionCode() const;
    void SetSessionCode(const std::string& value);
    std::string LastCountryCode() const;
    void SetLastCountryCode(const std::string& value);
    // The snapshot text of a cloud restore being applied; kept until the restore is whole,
    // so one cut short (a crash, a kill) is applied again at the next start. Empty deletes it.
    std::string PendingRestore() const;
    void SetPendingRestore(const std::string& snapshot);
    std::string EventConfig() const;
    void SetEventConfig(const std::string& value);
    std::string EventNewConfig() const;
    void SetEventNewConfig(const std::string& value);
    std::string EventCurrentPackId() const;
    void SetEventCurrentPackId(const std::string& value);
    // The mixed week's plan as stored (JSON text; empty when none).
    std::string RandPack() const;
    void SetRandPack(const std::string& value);
    // The plan read as entries: nullopt when none is stored or the text is unreadable
    // (logged); entries without a text PackId or an integer Level are dropped (logged).
    std::optional<std::vector<RandLevel>> GetRandPackPlan() const;
    void SetRandPackPlan(const std::vector<RandLevel>& plan);
    // The stored id, or a new one "XXXX-XXXX-XXXX" (A-Z, 0-9) made and stored on first read.
    std::string PlayerUniqueGuid();

    // --- dates -----------------------------------------------------------------------------
    // Now when never stored.
    DateTime InstallationDate() const;
    void SetInstallationDate(DateTime value);
    DateTime DateStartBeggar() const;
    void SetDateStartBeggar(DateTime value);
    // Both are stored as the week start of what they are given; their default is the week
    // start of seven days before now.
    DateTime PackUpdateDate() const;
    void SetPackUpdateDate(DateTime value);
    DateTime PackRandUpdateDate() const;
    void SetPackRandUpdateDate(DateTime value);
    // The first read stores now and returns it; later reads return the stored time.
    DateTime AppStartTime();
    DateTime LastInterTime() const;
    void SetLastInterTime(DateTime value);
    DateTime LastRewardedTime() const;
    void SetLastRewardedTime(DateTime value);
    // No value when never stored; storing no value deletes the key.
    std::optional<DateTime> LastRejectConsentTime() const;
    void SetLastRejectConsentTime(std::optional<DateTime> value);
    void SetNextDateBonus(DateTime value);
    // When now is later than the stored next-bonus time: stores now + bonusDay days and
    // answers true; otherwise false and nothing is written.
    bool IsBonusActivity();
    // Whether a bonus is due now, without writing anything.
    bool IsBonusDue() const;

    // --- others ----------------------------------------------------------------------------
    // Total real money spent; written in the invariant form, read invariant first, then in
    // the device culture's form.
    double SpentMoney() const;
    void SetSpentMoney(double value);
    // The stored event mode; when absent (or not a mode), a fresh random draw each read,
    // nothing stored.
    GameMode CurrentEventMode() const;
    void SetCurrentEventMode(GameMode value);
    std::vector<std::string> EventUsedPacks() const;
    void SetEventUsedPacks(const std::vector<std::string>& value);
    std::vector<int> PreviousModes() const;
    void SetPreviousModes(const std::vector<int>& value);

    // --- per pack --------------------------------------------------------------------------
    bool GetPurchasedPack(const std::string& id) const;
    void SetPurchasedPack(const std::string& id, bool value);
    bool GetPackNotLoad(const std::string& id) const;
    void SetPackNotLoad(const std::string& id, bool value);
    int GetPackVersion(const std::string& packId) const;
    void SetPackVersion(const std::string& packId, int value);
    DateTime GetPackClickDate(const std::string& packId) const;
    void UpdatePackClickDate(const std::string& packId);
    int GetSecondGame(const std::string& idPack) const;
    void SetSecondGame(const std::string& idPack, int value);
    bool GetIsStartedPack(const std::string& id) const;
    void SetIsStartedPack(const std::string& id);
    // Now when never stored.
    DateTime GetLevelStartTime(const std::string& packId) const;
    void UpdateLevelStartTime(const std::string& packId);
    TimeSpan GetLevelTimeSpan(const std::string& packId) const;
    void SetLevelTimeSpan(const std::string& packId, TimeSpan value);
    // Adds the time from the level's start time to now (never less than zero, so a clock set
    // back cannot take play time away).
    void AddLevelTimeSpan(const std::string& packId);

    // --- per pack and language -------------------------------------------------------------
    int GetCurrentLevelPack(const std::string& idPack) const;
    int GetCurrentLevelPack(const std::string& idPack, const std::string& language) const;
    // Current language; asks for a cloud save.
    void SetCurrentLevelPack(const std::string& idPack, int level);
    void SetCurrentLevelPack(const std::string& idPack, int level, const std::string& language, bool save);
    int GetCurrentLevelPackRepeatedPassage(const std::string& idPack) const;
    void SetCurrentLevelPackRepeatedPassage(const std::string& idPack, int level);
    bool ActivityCurrentLevelPackRepeatedPassage(const std::string& idPack) const;
    void SetActivityCurrentLevelPackRepeatedPassage(const std::string& idPack, bool active);
    void SetActivityCurrentLevelPackRepeatedPassage(const std::string& idPack, const std::string& language, bool active);
    // The repeated-passage level while that passage is active, else the normal level.
    int GetGameLevelNumberForPack(const std::string& packId) const;
    // Tap state of the current mode.
    std::string GetRemainderClicks(const std::string& idPack) const;
    // Writes the current mode's key, or with allMods the keys of all eight modes.
    void SetRemainderClicks(const std::string& idPack, const std::string& remainder, bool allMods);
    std::string GetCharUseOrHandlerOpen(const std::string& idPack) const;
    void SetCharUseOrHandlerOpen(const std::string& idPack, const std::string& blockChars);

    // --- reveal-mode introductions ---------------------------------------------------------
    bool IsShowedMode(GameMode mode) const;
    void ShowedMode(GameMode mode);

    // --- keys (for the snapshot, tests and tools) ------------------------------------------
    static std::string CurrentLevelPackKey(const std::string& pack, const std::string& lang);
    static std::string RepeatedPassageLevelKey(const std::string& pack, const std::string& lang);
    static std::string RepeatedPassageSwitchKey(const std::string& pack, const std::string& lang);
    static std::string RemainderClicksKey(const std::string& pack, const std::string& lang, GameMode mode);
    static std::string OpenSymbolsKey(const std::string& pack, const std::string& lang);

    engine::Prefs& Prefs() { return _prefs; }

private:
    friend class MoneyManager;
    void WriteMoneyAmount(int value);

    // Value forms. Each reader returns def for an absent key and logs a value that does not
    // read in its form. Readers take the key as a view and the number, flag and date readers
    // copy nothing, so the checks that run every second (the ads' rules) allocate nothing.
    int ReadInt(std::string_view key, int def) const;
    void WriteInt(const std::string& key, int64_t value);
    bool ReadFlag(std::string_view key, bool def) const;
    void WriteFlag(const std::string& key, bool value);
    std::string ReadText(std::string_view key, const std::string& def) const;
    void WriteText(const std::string& key, const std::string& value);
    std::optional<DateTime> ReadDate(std::string_view key) const;
    DateTime ReadDate(std::string_view key, DateTime def) const;
    void WriteDate(const std::string& key, DateTime value);
    DateTime DefaultWeekStart() const;
    double NextRandom() const;

    engine::Prefs& _prefs;
    GameClock _clock;
    int _moneyStart;
    int _bonusDay;
    std::string _builtInEventConfig;
    std::function<std::string()> _language;
    const GameModeController* _modes = nullptr;
    const GameSettings* _gameSettings = nullptr;
    mutable GameModeController::UnitRandom _random;
    std::string _version;
    std::string _cultureDecimalSeparator;
    std::optional<int> _firstOne;
    std::optional<int> _newInstall;
};
