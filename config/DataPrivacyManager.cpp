/*
 * Settles at start-up whether the ad service is told that the player consents, as a chain of
 * asynchronous steps ending in one report. Run starts Lookup, whose answer goes to OnCountry;
 * Decide then sends control to the game's notice, to AskSdk or straight to Finish, which tells the
 * ad service before the caller. _outcome is filled along the way, and _step marks the step whose
 * answer still counts. TrackConsentStatus stands apart: it works on saved state and reads the
 * consent that the ad service already holds.
 */
#include "config/DataPrivacyManager.h"

#include <algorithm>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/WebClient.h"
#include "persistence/SaveManager.h"
#include "platform/IAdsService.h"
#include "platform/IConsentService.h"

namespace {
constexpr const char* Tag = "DataPrivacyManager";
}

DataPrivacyManager::DataPrivacyManager(Wiring wiring, std::string lookupUrl, std::vector<std::string> consentCountries)
    : _w(std::move(wiring)), _url(std::move(lookupUrl)), _countries(std::move(consentCountries)) {}

std::optional<std::string> DataPrivacyManager::ParseCountry(const std::string& body) {
    auto json = engine::ParseJson(body);
    if (!json || !json->is_object()) return std::nullopt;
    const engine::Json* country = engine::FindMember(*json, "country");
    if (!country || !country->is_string()) return std::nullopt;
    std::string code = country->get<std::string>();
    if (code.empty()) return std::nullopt;
    return code;
}

std::vector<std::string> DataPrivacyManager::ParseCountries(const std::string& json) {
    std::vector<std::string> out;
    auto parsed = engine::ParseJson(json);
    if (!parsed || !parsed->is_array()) return out;
    for (const engine::Json& item : *parsed)
        if (item.is_string() && !item.get<std::string>().empty()) out.push_back(item.get<std::string>());
    return out;
}

DataPrivacyManager::Route DataPrivacyManager::Decide(const std::string& country,
                                                     const std::vector<std::string>& consentCountries,
                                                     bool noticeShown) {
    // The match is exact and case-sensitive. With {"DE", "FR"} listed, "DE" gives OwnNotice, or
    // SkipNotice once the notice was agreed to, while "US" and "de" give ConsentSdk. The word
    // Unknown never counts as listed, even if the settings contain it.
    const bool listed = country != Unknown &&
                        std::find(consentCountries.begin(), consentCountries.end(), country) != consentCountries.end();
    if (!listed) return Route::ConsentSdk;
    return noticeShown ? Route::SkipNotice : Route::OwnNotice;
}

void DataPrivacyManager::Run(std::function<void(const Outcome&)> done) {
    _done = std::move(done);
    _finished = false;
    _outcome = Outcome{};
    Lookup();
}

void DataPrivacyManager::Lookup() {
    auto step = std::make_shared<int>(0);
    _step = step;
    std::weak_ptr<int> weak = step;
    auto answer = [this, weak](std::optional<std::string> country) {
        // _step holds the token and the callback only a weak reference, so replacing or resetting
        // _step makes older answers stale. The expiry test comes first: it avoids reading _step
        // after this object is gone, and two null pointers would otherwise compare equal.
        if (weak.expired() || _step != weak.lock()) return;
        _step.reset();
        _lookingUp = false;
        _outcome.LookupOk = country.has_value();
        if (country) _w.Saves.SetLastCountryCode(*country);
        else engine::Log::Write(Tag, "country lookup failed; using the last known country");
        OnCountry(country ? *country : _w.Saves.LastCountryCode());
    };
    if (_url.empty() || !_w.Web) {
        answer(std::nullopt);
        return;
    }
    engine::WebRequestOptions options;
    options.TimeoutSeconds = TimeoutSec;
    options.ConnectTimeoutSeconds = TimeoutSec;
    options.MaxBytes = 64 * 1024;
    // Set before the request, so that an answer arriving inside Get is not overwritten and
    // IsLookingUp does not stay true.
    _lookingUp = true;
    _w.Web->Get(_url, [answer](const engine::WebResult& r) {
        answer(r.Ok() ? ParseCountry(r.Body) : std::nullopt);
    }, options);
    // The web client's own time-out (in real seconds) ends a stalled lookup.
}

void DataPrivacyManager::OnCountry(const std::string& country) {
    _outcome.Country = country.empty() ? Unknown : country;
    switch (Decide(_outcome.Country, _countries, _w.Saves.IsShownConsent())) {
    case Route::SkipNotice:
        // Agreed to the notice in an earlier run.
        _outcome.HasConsent = true;
        Finish();
        return;
    case Route::OwnNotice:
        // Without a notice to show, a listed country falls through to the consent SDK instead of
        // leaving Run unanswered.
        if (_w.Notice) {
            _asking = true;
            _outcome.NoticeShown = true;
            _w.Notice([this](bool agreed) {
                _asking = false;
                // Only agreement is stored. After a refusal Decide still sees noticeShown as
                // false, so the notice comes up again in the next run.
                if (agreed) _w.Saves.SetIsShownConsent(true);
                _outcome.HasConsent = agreed;
                Finish();
            });
            return;
        }
        AskSdk();
        return;
    case Route::ConsentSdk: AskSdk(); return;
    }
}

void DataPrivacyManager::AskSdk() {
    IConsentService* consent = _w.Consent;
    if (!consent) {
        Finish();
        return;
    }
    // The number is not read; the pointer's identity alone tells this step from the lookup.
    auto step = std::make_shared<int>(1);
    _step = step;
    std::weak_ptr<int> weak = step;
    auto current = [this, weak] { return !weak.expired() && _step == weak.lock(); };
    // A silent SDK does not hold the start-up: without an answer in time, no consent.
    if (_w.After)
        _w.After(TimeoutSec, [this, current] {
            // The timer is not cancelled when the form opens, so _asking keeps it from ending the
            // step while the player is still reading.
            if (!current() || _asking) return;
            engine::Log::Write(Tag, "the consent SDK did not answer in time; ads run without consent");
            _step.reset();
            Finish();
        });
    auto onMain = _w.OnMain ? _w.OnMain : [](std::function<void()> action) { action(); };
    consent->RequestConsentInfoUpdate(false, [this, consent, current, onMain](const std::optional<std::string>& error) {
        onMain([this, consent, current, onMain, error] {
            if (!current()) return;
            if (error) {
                engine::Log::Write(Tag, "consent information update failed: " + *error);
                _step.reset();
                Finish();
                return;
            }
            if (consent->Status() != ConsentStatus::Required) {
                // When no form is required, consent needs both an Obtained status and a positive
                // answer. Any other status, including one that says no form applies, leaves
                // HasConsent false.
                _outcome.HasConsent = consent->Status() == ConsentStatus::Obtained && consent->HasConsent();
                _step.reset();
                Finish();
                return;
            }
            // The SDK asks again: an old refusal no longer counts.
            _w.Saves.SetLastRejectConsentTime(std::nullopt);
            _asking = true;
            _outcome.FormShown = true;
            consent->LoadAndShowConsentFormIfRequired([this, consent, current, onMain](const std::optional<std::string>& formError) {
                onMain([this, consent, current, formError] {
                    // Cleared before the staleness test, so that even a dropped answer ends the
                    // state IsAskingPlayer reports.
                    _asking = false;
                    if (!current()) return;
                    if (formError) engine::Log::Write(Tag, "consent form failed: " + *formError);
                    _outcome.HasConsent = !formError && consent->Status() == ConsentStatus::Obtained && consent->HasConsent();
                    _step.reset();
                    Finish();
                });
            });
        });
    });
}

void DataPrivacyManager::Finish() {
    if (_finished) return;
    _finished = true;
    if (_w.Ads) {
        _w.Ads->SetHasUserConsent(_outcome.HasConsent);
        _w.Ads->SetDoNotSell(!_outcome.HasConsent);
    }
    // The callback is moved out before it runs, so it may call Run again and store a new _done
    // without destroying the function being executed.
    if (auto done = std::move(_done)) done(_outcome);
}

bool DataPrivacyManager::CooldownFinished(int cooldownDays, std::optional<DateTime> rejected, DateTime now) {
    // Without a recorded refusal there is nothing to count from. With a cooldown of 7, a refusal
    // 6.5 days old is not finished and one exactly 7 days old is.
    if (cooldownDays < 0 || !rejected) return false;
    return (now - *rejected).TotalDays() >= static_cast<double>(cooldownDays);
}

void DataPrivacyManager::TrackConsentStatus(int cooldownDays, SaveManager& saves, IConsentService& consent,
                                            IAdsService& ads) {
    // Only a refusal on the form: the ad SDK has no consent and the SDK has the answer.
    if (ads.HasUserConsent() || consent.Status() != ConsentStatus::Obtained) return;
    const std::optional<DateTime> rejected = saves.LastRejectConsentTime();
    if (!rejected) {
        // The count starts when this method first sees the refusal, not when the player made it.
        saves.SetLastRejectConsentTime(saves.Now());
        return;
    }
    if (CooldownFinished(cooldownDays, rejected, saves.Now())) {
        // Moving the time to now puts the next reset a full cooldown away, unless AskSdk clears it
        // first because the form is required again.
        saves.SetLastRejectConsentTime(saves.Now());
        consent.ResetConsentInformation();
    }
}
