#pragma once
// The desktop stand-in of the consent SDK. By default it answers at once as a player who
// accepts: the update succeeds, the status is Obtained and consent is given. Tests and
// scripts make it refuse, fail, answer late or never, or (Ask) show its drawn form in the
// window and wait for the player's answer there (accept, refuse, or close without answer).
#include <functional>
#include <string>

#include "platform/IConsentService.h"
#include "platform/local/LocalDelivery.h"

namespace engine {
class Node;
}

class LocalConsentService final : public IConsentService {
public:
    enum class Answer { Accept, Refuse, Error, Ask };

    void RequestConsentInfoUpdate(bool tagUnderAge, Completion done) override;
    ConsentStatus Status() const override { return _status; }
    void LoadAndShowConsentFormIfRequired(Completion done) override;
    void ShowPrivacyOptionsForm(Completion done) override;
    void ResetConsentInformation() override;
    bool HasConsent() const override { return _consent; }

    void SetAnswer(Answer answer) { _answer = answer; }
    // Where the drawn form goes (the loading scene's screen); null: nowhere to draw, Ask
    // then answers as a closed form.
    std::function<engine::Node*()> FormHost;
    LocalDelivery& Delivery() { return _delivery; }
    int UpdateRequests() const { return _updates; }
    int FormsShown() const { return _forms; }
    int Resets() const { return _resets; }

private:
    Answer _answer = Answer::Accept;
    ConsentStatus _status = ConsentStatus::Unknown;
    bool _consent = false;
    int _updates = 0, _forms = 0, _resets = 0;
    LocalDelivery _delivery;
};
