#pragma once
// The consent SDK as the game uses it: a consent information update, the consent status, the
// consent form shown when the SDK finds it required, the privacy options form and a reset.
// Completions may arrive on any thread; callers hand them to the main thread before touching
// game state.
#include <functional>
#include <optional>
#include <string>

enum class ConsentStatus {
    Unknown = 0,
    Required = 1,    // the form must be shown before consent is known
    NotRequired = 2, // the player's region needs no form
    Obtained = 3,    // the player answered the form
};

class IConsentService {
public:
    // An error text, or nullopt when the step succeeded.
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    virtual ~IConsentService() = default;
    // Asks the SDK to refresh what it knows about the player's consent.
    virtual void RequestConsentInfoUpdate(bool tagUnderAge, Completion done) = 0;
    virtual ConsentStatus Status() const = 0;
    // Loads and shows the consent form when the status is Required; completes at once otherwise.
    virtual void LoadAndShowConsentFormIfRequired(Completion done) = 0;
    // The form through which the player can change an earlier answer (settings dialog).
    virtual void ShowPrivacyOptionsForm(Completion done) = 0;
    // Forgets the stored consent, so the next start asks again.
    virtual void ResetConsentInformation() = 0;
    // Whether the player gave consent (the answer the ad SDK is told).
    virtual bool HasConsent() const = 0;
};
