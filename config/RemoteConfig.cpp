/*
 * Builds the settings in layers: built-in values, stored copies, fetched values and, on top,
 * overrides. The table in Keys describes the settings, and Take uses a row of it to check and
 * write a value. Init loads stored copies into _base, Apply merges a fetched document into it, and
 * Recompute copies _base to _values and lays the overrides over it. Promo and video numbers live
 * outside these layers, in the shared records _promo and _video. Init comes before Apply, because
 * it replaces _base and both records.
 */
#include "config/RemoteConfig.h"

#include <climits>
#include <exception>

#include "config/RemoteConfigKeys.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "model/LetterSet.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "persistence/SaveStateStorage.h"

namespace {

constexpr const char* Tag = "RemoteConfig";

using Values = RemoteConfig::Values;
using Validator = bool (*)(const engine::Json&, std::string*);

enum class Kind { Text, JsonText, Int, Flag };
// What a key's entry in the value map carries.
enum class Entry { None, Current, BuiltIn };

bool ValidateModes(const engine::Json& value, std::string* error) { return ModesSetting::Validate(value, error); }

} // namespace

// One row of the table. The helpers below set exactly one of the five member pointers, and the
// code finds the destination by testing which one is not null; Text serves both Text and JsonText
// rows. Min and Max concern Int rows, and their widest span is that of int, which makes the
// narrowing in Take lossless.
struct RemoteConfig::KeyInfo {
    const char* Key;
    Kind Type;
    Entry MapEntry;
    std::string Values::*Text = nullptr;
    int Values::*Number = nullptr;
    bool Values::*Flag = nullptr;
    int ::PromoConfigState::*Promo = nullptr;
    int ::VideoAdConfig::*Video = nullptr;
    Validator Check = nullptr;  // JSON-valued texts
    int Min = INT_MIN;
    int Max = INT_MAX;
    bool AllowEmpty = false;    // an empty JSON-valued text means "none"
};

namespace {

using K = RemoteConfigKeys;
using KeyInfo = RemoteConfig::KeyInfo;

KeyInfo TextKey(const char* key, Entry entry, std::string Values::*field) {
    KeyInfo k{key, Kind::Text, entry};
    k.Text = field;
    return k;
}
KeyInfo JsonKey(const char* key, Entry entry, std::string Values::*field, Validator check, bool allowEmpty = false) {
    KeyInfo k{key, Kind::JsonText, entry};
    k.Text = field;
    k.Check = check;
    k.AllowEmpty = allowEmpty;
    return k;
}
KeyInfo IntKey(const char* key, int Values::*field, int min = INT_MIN, int max = INT_MAX) {
    KeyInfo k{key, Kind::Int, Entry::Current};
    k.Number = field;
    k.Min = min;
    k.Max = max;
    return k;
}
KeyInfo FlagKey(const char* key, bool Values::*field) {
    KeyInfo k{key, Kind::Flag, Entry::Current};
    k.Flag = field;
    return k;
}
KeyInfo PromoKey(const char* key, int PromoConfigState::*field) {
    KeyInfo k{key, Kind::Int, Entry::BuiltIn};
    k.Promo = field;
    return k;
}
KeyInfo VideoKey(const char* key, int VideoAdConfig::*field) {
    KeyInfo k{key, Kind::Int, Entry::BuiltIn};
    k.Video = field;
    return k;
}

// In the order of the value map; the event configuration (no entry) follows the main config.
const std::vector<KeyInfo>& Keys() {
    // Built on first use and not changed afterwards, so the pointers that FindKey returns into it
    // stay valid.
    static const std::vector<KeyInfo> keys = {
        TextKey(K::UrlMainConfig, Entry::BuiltIn, &Values::UrlConfig),
        JsonKey(K::UrlEventConfig, Entry::None, &Values::EventConfig, &RemoteConfig::ValidateEventConfig, true),
        JsonKey(K::ModesConfig, Entry::Current, &Values::ModesConfig, &ValidateModes),
        JsonKey(K::StageRewards, Entry::Current, &Values::EventReward, &RemoteConfig::ValidateStageRewards),
        IntKey(K::BeggarIntervalLevel, &Values::BeggarLevelCount),
        IntKey(K::BeggarDelayLevelHours, &Values::BeggarDelayLevelCount),
        IntKey(K::CurrentHintMode, &Values::HintMode, 0, RemoteConfig::HintModeCount - 1),
        IntKey(K::CurrentCharMode, &Values::CharMode, 0, RemoteConfig::CharModeCount - 1),
        JsonKey(K::LetterSet, Entry::Current, &Values::LetterSet, &RemoteConfig::ValidateLetterSet),
        IntKey(K::DefaultGameMode, &Values::DefaultGameMode, 0, GameModeController::ModeCount - 1),
        IntKey(K::BeggarMailRate, &Values::BeggarMailRate),
        IntKey(K::BeggarDelayHours, &Values::BeggarHoursDelay),
        TextKey(K::MailGameSupport, Entry::Current, &Values::MailSupport),
        FlagKey(K::NoRewardedStitial, &Values::NoRewardedStitial),
        JsonKey(K::AdsSettings, Entry::Current, &Values::AdConfig, &RemoteConfig::ValidateAdConfig),
        IntKey(K::RejectConsentCooldownDays, &Values::RejectConsentCooldownDays),
        PromoKey(K::PromoActionStartLevel, &PromoConfigState::PromoActionStartLevel),
        PromoKey(K::PromoActionMinMoney, &PromoConfigState::PromoActionMinMoney),
        PromoKey(K::PromoActionTimeHours, &PromoConfigState::PromoActionTimeHours),
        PromoKey(K::PromoActionCooldownHours, &PromoConfigState::PromoActionCooldownHours),
        PromoKey(K::PromoActionDecreaseLevels, &PromoConfigState::PromoActionDecreaseLevel),
        PromoKey(K::StarterPackLevel, &PromoConfigState::PromoStarterPackLevel),
        PromoKey(K::StarterPackCooldownHours, &PromoConfigState::StarterPackCooldownHours),
        PromoKey(K::StarterPackDurationHours, &PromoConfigState::StarterPackDurationHours),
        VideoKey(K::VideoAdShopMaxWatchCount, &VideoAdConfig::MaxWatchCount),
        VideoKey(K::VideoAdShopCooldownHours, &VideoAdConfig::CooldownTotalHours),
        VideoKey(K::VideoAdShopWatchDelaySeconds, &VideoAdConfig::CooldownWatchSeconds),
        VideoKey(K::VideoAdShopReward, &VideoAdConfig::VideoAdShopReward),
        TextKey(K::AppodealKeywords, Entry::Current, &Values::AppodealKeywords),
        FlagKey(K::ActiveDebug, &Values::ActiveDebug),
    };
    return keys;
}

const KeyInfo* FindKey(std::string_view key) {
    for (const auto& k : Keys())
        if (key == k.Key) return &k;
    return nullptr;
}

std::string Shorten(std::string text) {
    constexpr size_t Max = 120;
    // Keeps a large rejected document from filling the log: a text of 500 bytes is cut to its
    // first 120 plus "...".
    if (text.size() > Max) text = text.substr(0, Max) + "...";
    return text;
}

} // namespace

// --- ConfigUpdatedEvent --------------------------------------------------------------------

std::function<void()> ConfigUpdatedEvent::Guard(std::function<void()> handler) {
    // Each handler gets its own wrapper, so an exception from one is logged and does not stop the
    // event from reaching the others or escape into Apply.
    return [h = std::move(handler)] {
        try {
            if (h) h();
        } catch (const std::exception& e) {
            engine::Log::Error(Tag, std::string("a listener of OnConfigUpdated failed: ") + e.what());
        } catch (...) {
            engine::Log::Error(Tag, "a listener of OnConfigUpdated failed");
        }
    };
}

engine::Subscription ConfigUpdatedEvent::Subscribe(std::function<void()> handler) {
    return _event.Subscribe(Guard(std::move(handler)));
}

void ConfigUpdatedEvent::SubscribeForever(std::function<void()> handler) {
    _event.SubscribeForever(Guard(std::move(handler)));
}

// --- validators ----------------------------------------------------------------------------

bool RemoteConfig::ValidateLetterSet(const engine::Json& value, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!value.is_object()) return fail("letter set is not a JSON object");
    if (value.empty()) return fail("letter set is empty");
    for (auto it = value.begin(); it != value.end(); ++it) {
        const engine::Json& v = it.value();
        // Numbers and texts both go through AsInt, while other types count as 0 and are refused.
        // In {"A": 3, "B": 0} the entry A passes and B fails the whole set.
        const int64_t n = (v.is_number() || v.is_string()) ? engine::AsInt(v, 0) : 0;
        if (n < 1) return fail("letter set entry \"" + it.key() + "\" is not a positive tile count");
    }
    // What is put in force must be what the letter grid can read (its tile cap included).
    std::string why;
    // The parsed result is dropped; this call only proves that the later reader will accept the
    // same document.
    if (!LetterSet::Parse(value.dump(), &why)) return fail("letter set: " + why);
    return true;
}

bool RemoteConfig::ValidateStageRewards(const engine::Json& value, std::string* error) {
    if (value.is_array()) return true;
    if (error) *error = "stage rewards are not a JSON array";
    return false;
}

bool RemoteConfig::ValidateAdConfig(const engine::Json& value, std::string* error) {
    if (value.is_object()) return true;
    if (error) *error = "ad settings are not a JSON object";
    return false;
}

bool RemoteConfig::ValidateEventConfig(const engine::Json& value, std::string* error) {
    if (value.is_array()) return true;
    if (error) *error = "event configuration is not a JSON array";
    return false;
}

// --- RemoteConfig --------------------------------------------------------------------------

RemoteConfig::RemoteConfig(engine::Prefs& prefs, const Setting& setting)
    : _prefs(prefs),
      _setting(setting),
      _promo(std::make_shared<::PromoConfigState>()),
      _video(std::make_shared<::VideoAdConfig>()) {
    // Both layers start complete, so the settings have usable values even before Init has run.
    _base = _values = BuiltInValues();
}

RemoteConfig::~RemoteConfig() = default;

PreferencesConfig& RemoteConfig::ConfigStorage() {
    // Built on first need and rebuilt when saveKey no longer matches the prefix, which invalidates
    // references returned earlier.
    if (!_configStorage || _configStorage->Prefix() != saveKey)
        _configStorage = std::make_unique<PreferencesConfig>(_prefs, saveKey);
    return *_configStorage;
}

RemoteConfig::Values RemoteConfig::BuiltInValues() const {
    Values v;
    v.UrlConfig = _setting.urlDefaultConfig;
    v.EventConfig = "";
    v.ModesConfig = _setting.gameSettings.modesConfig;
    v.EventReward = _setting.stageRewards;
    v.NoRewardedStitial = _setting.adSetting.noRewardedStitial;
    v.AppodealKeywords = "";
    v.AdConfig = defaultAdConfig;
    // A negative cooldown makes DataPrivacyManager::CooldownFinished answer false, so by default a
    // refused consent is not reset.
    v.RejectConsentCooldownDays = -1;
    v.HintMode = defaultHintMode;
    v.CharMode = defaultCharMode;
    v.LetterSet = defaultLetterSet;
    v.DefaultGameMode = static_cast<int>(GameModeController::GameMode::LimitedErasure);
    v.BeggarLevelCount = defaultBeggarLevelCount;
    v.BeggarDelayLevelCount = defaultBeggarDelayLevelHour;
    v.BeggarMailRate = defaultBeggarMailRate;
    v.BeggarHoursDelay = defaultBeggarHoursInterval;
    v.MailSupport = defaultSupptortMailAddress;
    v.ActiveDebug = defaultActiveDebug;
    return v;
}

// Checks one value against its row and writes it only when it passes; on false the destination is
// untouched. Plain settings go to into, but promo and video numbers go straight to the shared
// records, whichever layer the caller is building. source only names the origin in the log.
bool RemoteConfig::Take(const KeyInfo& info, const engine::Json& value, Values& into, const char* source) {
    auto reject = [&](const std::string& why) {
        engine::Log::Error(Tag, std::string("rejected ") + source + " value of " + info.Key + " (" +
                                    Shorten(engine::DumpJson(value)) + "): " + why + "; the value in force stays");
        return false;
    };
    switch (info.Type) {
    case Kind::Text: {
        if (!value.is_string() && !value.is_number_integer()) return reject("not a text");
        into.*info.Text = engine::AsString(value);
        return true;
    }
    case Kind::JsonText: {
        std::string text;
        std::optional<engine::Json> parsed;
        if (value.is_string()) {
            text = value.get<std::string>();
            // Accepted before parsing, because an empty text is not valid JSON and would otherwise
            // be rejected.
            if (text.empty() && info.AllowEmpty) {
                into.*info.Text = text;
                return true;
            }
            std::string error;
            parsed = engine::ParseJson(text, &error);
            if (!parsed) return reject("not JSON: " + error);
        } else if (value.is_object() || value.is_array()) {
            parsed = value;
            // A document may carry the JSON directly or as a text. Either way the setting ends up
            // as text: a direct value is serialised here, while a text is kept as it was sent.
            text = engine::DumpJson(value);
        } else {
            return reject("not a JSON text");
        }
        std::string error;
        if (info.Check && !info.Check(*parsed, &error)) return reject(error);
        into.*info.Text = std::move(text);
        return true;
    }
    case Kind::Int: {
        if (!value.is_number() && !value.is_string()) return reject("not a whole number");
        const int64_t a = engine::AsInt(value, 0);
        // AsInt returns its fallback for a value it cannot read, so two different fallbacks tell a
        // real zero from a failure: "0" gives 0 both times, while "abc" gives 0 and then 1 and is
        // rejected.
        if (a == 0 && engine::AsInt(value, 1) == 1) return reject("not a whole number");
        // Compared in 64 bits, before narrowing, so a number too big for int is refused instead of
        // wrapping into the range.
        if (a < info.Min || a > info.Max)
            return reject("outside " + std::to_string(info.Min) + ".." + std::to_string(info.Max));
        const int n = static_cast<int>(a);
        if (info.Number) into.*info.Number = n;
        else if (info.Promo) (*_promo).*info.Promo = n;
        else if (info.Video) (*_video).*info.Video = n;
        return true;
    }
    case Kind::Flag: {
        const bool a = engine::AsBool(value, false);
        // The same test with two fallbacks: a readable false stays false both times, and only an
        // unreadable value turns true on the second call.
        if (!a && engine::AsBool(value, true)) return reject("not a flag");
        into.*info.Flag = a;
        return true;
    }
    }
    return false;
}

void RemoteConfig::SetOverrides(const std::map<std::string, std::string>& overrides) {
    // Each call replaces the whole set. Entries that fail are logged and left out, and the rest
    // still count.
    _overrides.clear();
    for (const auto& [key, text] : overrides) {
        // Recompute dereferences the result of FindKey without a test, so unknown keys must not
        // get into _overrides.
        if (!FindKey(key)) {
            engine::Log::Error(Tag, "override of unknown key ignored: " + key);
            continue;
        }
        std::string error;
        auto json = engine::ParseJson(text, &error);
        if (!json) {
            engine::Log::Error(Tag, "override of " + key + " is not JSON, ignored: " + error);
            continue;
        }
        _overrides.emplace_back(key, std::make_unique<engine::Json>(std::move(*json)));
    }
    // Before Init the overrides are only kept; Init applies them through its own Recompute.
    if (_initialized) Recompute();
}

void RemoteConfig::Recompute() {
    // Starting again from _base keeps overrides out of the lower layer, so one that was removed
    // gives way to the value beneath it. Take checks each override, and a bad one leaves the _base
    // value in place.
    _values = _base;
    for (const auto& [key, json] : _overrides) Take(*FindKey(key), *json, _values, "override");
}

void RemoteConfig::Init(SaveStateStorage* storage) {
    _storage = storage;
    PreferencesConfig& stored = ConfigStorage();
    // Starts from the built-in values, so a key that is absent, has the wrong type or fails its
    // check keeps its built-in value.
    Values v = BuiltInValues();
    for (const KeyInfo& info : Keys()) {
        if (info.Promo || info.Video) continue;  // the records come from the keyed storage
        if (!stored.HasKey(info.Key)) continue;
        switch (info.Type) {
        case Kind::Text:
        case Kind::JsonText: {
            const std::string probe("\x01\x02", 2);
            // GetString returns its default for a value that is not a text. The key is known to
            // exist, so getting this unlikely probe back means the wrong type.
            const std::string text = stored.GetString(info.Key, probe);
            if (text == probe) {
                engine::Log::Error(Tag, std::string("stored copy of ") + info.Key + " is not a text, ignored");
                break;
            }
            Take(info, engine::Json(text), v, "stored");
            break;
        }
        case Kind::Int: {
            const int64_t a = stored.GetInt(info.Key, 0);
            if (a == 0 && stored.GetInt(info.Key, 1) == 1) {
                engine::Log::Error(Tag, std::string("stored copy of ") + info.Key + " is not a whole number, ignored");
                break;
            }
            // The stored number is 64 bits wide and passes the same range check as a fetched one,
            // so a stored hint mode equal to HintModeCount is refused.
            Take(info, engine::Json(a), v, "stored");
            break;
        }
        case Kind::Flag:
            // The value already in v is the fallback here.
            v.*info.Flag = stored.GetBool(info.Key, v.*info.Flag);
            break;
        }
    }
    _base = v;
    if (_storage) {
        // The records are made from fresh copies, because Take writes into them later while
        // promoConfigState and videoAdConfig must stay unchanged as the source of defaults.
        _promo = _storage->GetPromoConfig(std::make_shared<::PromoConfigState>(promoConfigState));
        _video = _storage->GetVideoAdConfig(std::make_shared<::VideoAdConfig>(videoAdConfig));
    } else {
        _promo = std::make_shared<::PromoConfigState>(promoConfigState);
        _video = std::make_shared<::VideoAdConfig>(videoAdConfig);
    }
    _initialized = true;
    // Runs after the records are in place, because overrides of promo and video numbers are
    // written into them and would be lost if the records were replaced later.
    Recompute();
}

bool RemoteConfig::Apply(const engine::Json& document) {
    if (!document.is_object()) {
        engine::Log::Error(Tag, "fetched values are not a JSON object; nothing applied");
        return false;
    }
    // Keys are judged one by one: a rejected value keeps what _base held, and the others in the
    // document still take effect. Apply therefore returns true even when some values were refused.
    Values next = _base;
    for (const KeyInfo& info : Keys()) {
        if (const engine::Json* value = engine::FindMember(document, info.Key)) {
            Take(info, *value, next, "fetched");
            continue;
        }
        // A key the server lacks takes the default registered for it.
        switch (info.MapEntry) {
        case Entry::Current: break;  // the current value: nothing changes
        case Entry::None: next.*info.Text = ""; break;
        case Entry::BuiltIn:
            // These numbers go back to their defaults in the shared record at once, since next
            // does not carry them.
            if (info.Promo) (*_promo).*info.Promo = promoConfigState.*info.Promo;
            else if (info.Video) (*_video).*info.Video = videoAdConfig.*info.Video;
            else if (info.Text) next.*info.Text = BuiltInValues().*info.Text;
            break;
        }
    }
    _base = std::move(next);
    // Overrides are laid on again after the merge, so a fetched value does not displace one.
    Recompute();
    if (!_synced) {
        // Set before the event, so a listener that calls Apply again does not cause a second save
        // or event. Saving comes first, so listeners that read the stored copies find the new
        // ones.
        _synced = true;
        Save();
        OnConfigUpdateProperty();
    }
    return true;
}

bool RemoteConfig::ApplyText(std::string_view documentText) {
    std::string error;
    auto json = engine::ParseJson(documentText, &error);
    if (!json) {
        engine::Log::Error(Tag, "fetched values are not JSON; nothing applied: " + error);
        return false;
    }
    return Apply(*json);
}

std::vector<std::pair<std::string, RemoteValue>> RemoteConfig::GetDefaultValues() const {
    std::vector<std::pair<std::string, RemoteValue>> map;
    const Values builtIn = BuiltInValues();
    for (const KeyInfo& info : Keys()) {
        if (info.MapEntry == Entry::None) continue;
        // Current rows read _base and not _values, so an override does not leak into the
        // registered defaults or, through Save, into storage. Promo and video rows use the
        // built-in records, whatever _promo and _video hold now.
        const Values& source = info.MapEntry == Entry::BuiltIn ? builtIn : _base;
        if (info.Text) map.emplace_back(info.Key, source.*info.Text);
        else if (info.Number) map.emplace_back(info.Key, source.*info.Number);
        else if (info.Flag) map.emplace_back(info.Key, source.*info.Flag);
        else if (info.Promo) map.emplace_back(info.Key, promoConfigState.*info.Promo);
        else if (info.Video) map.emplace_back(info.Key, videoAdConfig.*info.Video);
    }
    return map;
}

void RemoteConfig::Save() {
    PreferencesConfig& stored = ConfigStorage();
    // Stores the same map that is registered as defaults. The event configuration has no entry in
    // it and so is not stored here.
    for (const auto& [key, value] : GetDefaultValues()) stored.SetObject(key, value);
}

void RemoteConfig::OnConfigUpdateProperty() { OnConfigUpdated.Invoke(); }
