#pragma once
// The privacy step of start-up, before analytics and advertising start. It looks up the
// player's country over HTTP (3 s time-out), then either shows the game's own one-time notice
// (countries of consentCountries) or asks the consent SDK whether its form is required and
// shows it, and hands the player's answer to the ad SDK.
//
// Nothing is set as consented before the player agreed: the ad SDK is told "consent" only
// when the notice was agreed to or the SDK reports consent from its form; a refusal, a
// failed SDK or an unknown answer runs ads as not consented (non-personalised). A lookup
// that fails (no answer, a time-out, a body that is not an object with a text "country")
// falls back to the last stored country, and an unknown country still asks the SDK, which
// knows the region itself. Every SDK call and the lookup has a time-out, except while the
// form or the notice is on screen (the player may take their time): Run always ends.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/DateTime.h"

namespace engine {
class WebClient;
}
class IAdsService;
class IConsentService;
class SaveManager;

class DataPrivacyManager {
public:
    static constexpr double TimeoutSec = 3;
    static constexpr const char* Unknown = "Unknown";
    static constexpr const char* LookupPath = "/api/v1/user-lookup";

    // What Run did, for the ad layer and the tests.
    struct Outcome {
        std::string Country = Unknown;
        bool LookupOk = false;
        bool NoticeShown = false;
        bool FormShown = false;
        bool HasConsent = false; // what the ad SDK was told
    };

    // The game's own notice: shows it and calls closed with the agreement when it has gone.
    using ShowNotice = std::function<void(std::function<void(bool agreed)> closed)>;

    struct Wiring {
        engine::WebClient* Web = nullptr;
        IConsentService* Consent = nullptr;
        IAdsService* Ads = nullptr;
        SaveManager& Saves;
        // Runs an action on the main thread (SDK completions may arrive on any thread).
        std::function<void(std::function<void()>)> OnMain;
        // Runs an action after seconds of real time (the SDK calls' time-outs).
        std::function<void(double seconds, std::function<void()>)> After;
        ShowNotice Notice;
    };

    DataPrivacyManager(Wiring wiring, std::string lookupUrl, std::vector<std::string> consentCountries);

    // The country of a lookup body, or none when the body is not an object with a text
    // "country" that is not empty.
    static std::optional<std::string> ParseCountry(const std::string& body);
    enum class Route { OwnNotice, SkipNotice, ConsentSdk };
    // What a country leads to (noticeShown: the notice was agreed to before).
    static Route Decide(const std::string& country, const std::vector<std::string>& consentCountries,
                        bool noticeShown);
    // The consent settings from a settings-file value: the JSON array of country codes.
    static std::vector<std::string> ParseCountries(const std::string& json);

    // Runs the step; done is called once, on the main thread, with the outcome.
    void Run(std::function<void(const Outcome&)> done);
    // The form or the notice is on screen: the start-up must not give up waiting.
    bool IsAskingPlayer() const { return _asking; }
    // The lookup is in flight (bounded by its own time-out in real seconds).
    bool IsLookingUp() const { return _lookingUp; }

    // A refused consent is remembered; after RejectConsentCooldownDays whole days (fractional
    // days compared; negative: never) the consent is reset so the next start asks again.
    static void TrackConsentStatus(int cooldownDays, SaveManager& saves, IConsentService& consent, IAdsService& ads);
    static bool CooldownFinished(int cooldownDays, std::optional<DateTime> rejected, DateTime now);

private:
    void Lookup();
    void OnCountry(const std::string& country);
    void AskSdk();
    void Finish();

    Wiring _w;
    std::string _url;
    std::vector<std::string> _countries;
    std::function<void(const Outcome&)> _done;
    Outcome _outcome;
    bool _asking = false;
    bool _lookingUp = false;
    std::shared_ptr<int> _step; // the step in hand; a late answer of an earlier one is dropped
    bool _finished = false;
};
