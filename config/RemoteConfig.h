#pragma once
// Every remotely tunable value with its built-in default. Init() puts the stored copies of
// an earlier run in force (built-in defaults where none is stored); a synchroniser later
// hands fetched values to Apply(), whose first call in a run stores them and raises
// OnConfigUpdated once. Deployment overrides (key -> JSON text, from the settings file)
// win over stored, built-in and fetched values and are never written to the stored copies.
//
// Every value is checked before it is put in force: a mode number out of range, a number
// beyond 32 bits, a JSON text that does not parse or lacks what its reader needs (letter set,
// modes configuration, stage rewards, ad settings, event configuration) is rejected and
// logged, and the value in force stays.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/PreferencesConfig.h"
#include "engine/Event.h"
#include "engine/JsonFwd.h"
#include "model/GameModeController.h"
#include "model/IModesConfigSource.h"
#include "model/PromoConfigState.h"
#include "model/VideoAdConfig.h"

namespace engine {
class Prefs;
}
struct Setting;
class SaveStateStorage;

// A parameterless callback list whose listeners are each shielded: one that throws is logged
// and the ones after it are still called.
class ConfigUpdatedEvent {
public:
    [[nodiscard]] engine::Subscription Subscribe(std::function<void()> handler);
    void SubscribeForever(std::function<void()> handler);
    void Invoke() { _event.Invoke(); }
    size_t ListenerCount() const { return _event.ListenerCount(); }

private:
    static std::function<void()> Guard(std::function<void()> handler);
    engine::Event<> _event;
};

class RemoteConfig : public IModesConfigSource {
public:
    static constexpr int HintModeCount = 3;  // HintController::HintMode: Consistently, RandomFromFirst, RandomFromSecond
    static constexpr int CharModeCount = 3;  // TrashCharsController::CharMode: Easy, Middle, Hard

    // setting supplies the built-in catalogue address, modes configuration, stage rewards and
    // the no-rewarded-interstitial default; it must outlive this object.
    RemoteConfig(engine::Prefs& prefs, const Setting& setting);
    ~RemoteConfig() override;
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // --- built-in defaults (set before Init) ------------------------------------------------
    std::string saveKey = "_ztrRemoteConfig";
    bool defaultActiveDebug = false;
    std::string defaultAdConfig =
        R"({"banner":{"install_delay":0},"interstitial":{"install_delay":180,"cooldown_between_interstitial":60,"cooldown_after_rewarded":60}})";
    int defaultHintMode = 0;  // Consistently
    int defaultCharMode = 2;  // Hard
    int defaultBeggarLevelCount = 15;
    int defaultBeggarDelayLevelHour = 1;
    int defaultBeggarMailRate = 5;
    int defaultBeggarHoursInterval = 4;
    std::string defaultSupptortMailAddress;  // a deployment setting
    ::PromoConfigState promoConfigState;
    ::VideoAdConfig videoAdConfig;
    std::string defaultLetterSet = R"({"2":"19","3":"19","4":"19","5":"19","6":"19","7":"19","8":"19","9":"19","10":"19"})";

    // Deployment overrides: key -> JSON text of the value (a JSON string for texts, or the JSON
    // document itself for the JSON-valued keys). Unknown keys and unreadable texts are logged
    // and ignored. Applied at once when already initialised.
    void SetOverrides(const std::map<std::string, std::string>& overrides);

    // Remembers the keyed storage (may be null: the records are then the built-in ones, not
    // stored) and puts the stored-or-built-in values in force.
    void Init(SaveStateStorage* storage);

    // Puts fetched values in force: document is an object key -> value (a text, number,
    // flag, or for the JSON-valued keys also the JSON itself). A key the document lacks takes
    // its registered default (GetDefaultValues), the event configuration an empty text. The
    // first call in a run then stores the values and raises OnConfigUpdated; later calls only
    // change the values in force. Returns false, changing nothing, when document is no object.
    bool Apply(const engine::Json& document);
    // The same from a JSON text; false (logged) when it does not parse.
    bool ApplyText(std::string_view documentText);
    bool IsSynced() const { return _synced; }

    // Writes the value map to the stored copies (flags are skipped).
    void Save();
    // Raises OnConfigUpdated.
    void OnConfigUpdateProperty();
    // The value map in key order (without deployment overrides): current values, except the
    // catalogue address and the record entries, which carry their built-in values; the event
    // configuration has no entry.
    std::vector<std::pair<std::string, RemoteValue>> GetDefaultValues() const;

    ConfigUpdatedEvent OnConfigUpdated;
    PreferencesConfig& ConfigStorage();

    // --- values in force --------------------------------------------------------------------
    const std::string& AppodealKeywords() const { return _values.AppodealKeywords; }
    const std::string& UrlConfig() const { return _values.UrlConfig; }
    const std::string& ModesConfig() const override { return _values.ModesConfig; }
    [[nodiscard]] engine::Subscription SubscribeConfigUpdated(std::function<void()> handler) override {
        return OnConfigUpdated.Subscribe(std::move(handler));
    }
    const std::string& EventReward() const { return _values.EventReward; }
    const std::string& EventConfig() const { return _values.EventConfig; }
    int HintMode() const { return _values.HintMode; }
    int CharMode() const { return _values.CharMode; }
    const std::string& LetterSet() const { return _values.LetterSet; }
    int BeggarMailRate() const { return _values.BeggarMailRate; }
    int BeggarHoursDelay() const { return _values.BeggarHoursDelay; }
    int BeggarLevelCount() const { return _values.BeggarLevelCount; }
    int BeggarDelayLevelCount() const { return _values.BeggarDelayLevelCount; }
    const std::string& MailSupport() const { return _values.MailSupport; }
    bool ActiveDebug() const { return _values.ActiveDebug; }
    bool NoRewardedStitial() const { return _values.NoRewardedStitial; }
    GameModeController::GameMode DefaultGameMode() const {
        return static_cast<GameModeController::GameMode>(_values.DefaultGameMode);
    }
    const std::string& AdConfig() const { return _values.AdConfig; }
    int RejectConsentCooldownDays() const { return _values.RejectConsentCooldownDays; }
    // The live records (the keyed storage's instances after Init).
    const std::shared_ptr<::PromoConfigState>& PromoConfigState() const { return _promo; }
    const std::shared_ptr<::VideoAdConfig>& VideoAdConfig() const { return _video; }

    // Readers of the JSON-valued keys' documents, shared with their consumers.
    static bool ValidateLetterSet(const engine::Json& value, std::string* error);
    static bool ValidateStageRewards(const engine::Json& value, std::string* error);
    static bool ValidateAdConfig(const engine::Json& value, std::string* error);
    static bool ValidateEventConfig(const engine::Json& value, std::string* error);

    struct Values {
        std::string UrlConfig, EventConfig, ModesConfig, EventReward, LetterSet, MailSupport, AdConfig,
            AppodealKeywords;
        int HintMode = 0, CharMode = 0, BeggarMailRate = 0, BeggarHoursDelay = 0, BeggarLevelCount = 0,
            BeggarDelayLevelCount = 0, DefaultGameMode = 1, RejectConsentCooldownDays = -1;
        bool ActiveDebug = false, NoRewardedStitial = true;
    };
    struct KeyInfo;

private:
    Values BuiltInValues() const;
    // Puts one candidate value for a key in force in the given set; false (logged) when the
    // value is rejected and the value in force stays.
    bool Take(const KeyInfo& info, const engine::Json& value, Values& into, const char* source);
    void Recompute();

    engine::Prefs& _prefs;
    const Setting& _setting;
    std::unique_ptr<PreferencesConfig> _configStorage;
    SaveStateStorage* _storage = nullptr;
    Values _base;    // stored, built-in or fetched
    Values _values;  // _base with the deployment overrides on top
    std::shared_ptr<::PromoConfigState> _promo;
    std::shared_ptr<::VideoAdConfig> _video;
    std::vector<std::pair<std::string, std::unique_ptr<engine::Json>>> _overrides;
    bool _initialized = false;
    bool _synced = false;
};
