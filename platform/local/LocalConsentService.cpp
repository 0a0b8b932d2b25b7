/*
 * Plays the consent flow from a scripted answer: an update turns an unknown status into a required
 * one, and the form step then settles it. The state changes before the completion goes to the
 * delivery, so it is already new even if the completion comes late or never. With Ask, settling
 * waits for a press on the drawn form.
 */
#include "platform/local/LocalConsentService.h"

#include "platform/local/LocalConsentForm.h"

// The stand-in decides on the calling thread and only delivers the completion later, so its
// state is never touched from a worker thread.

void LocalConsentService::RequestConsentInfoUpdate(bool, Completion done) {
    ++_updates;
    std::optional<std::string> error;
    if (_answer == Answer::Error) error = std::string("consent information is not available");
    // A player who has not answered yet is asked by the form.
    else if (_status == ConsentStatus::Unknown) _status = ConsentStatus::Required;
    _delivery.Deliver([error, done = std::move(done)] {
        if (done) done(error);
    });
}

void LocalConsentService::LoadAndShowConsentFormIfRequired(Completion done) {
    // Without an update first the status is still Unknown, so this returns with consent as it was,
    // just as it does once Obtained. The completion runs directly, past the delivery.
    if (_status != ConsentStatus::Required) {
        if (done) done(std::nullopt);
        return;
    }
    ++_forms;
    if (_answer == Answer::Ask) {
        engine::Node* host = FormHost ? FormHost() : nullptr;
        if (!host) {
            if (done) done(std::nullopt); // closed unanswered: still required, no consent
            return;
        }
        // The callback keeps this, so the service has to outlive the form. Close leaves the status
        // Required, and a later call shows the form again.
        LocalConsentForm::Show(*host, [this, done = std::move(done)](LocalConsentForm::Choice choice) {
            if (choice != LocalConsentForm::Choice::Close) {
                _status = ConsentStatus::Obtained;
                _consent = choice == LocalConsentForm::Choice::Accept;
            }
            if (done) done(std::nullopt);
        });
        return;
    }
    std::optional<std::string> error;
    if (_answer == Answer::Error) {
        error = std::string("the consent form could not be loaded");
    } else {
        _status = ConsentStatus::Obtained;
        _consent = _answer == Answer::Accept;
    }
    _delivery.Deliver([error, done = std::move(done)] {
        if (done) done(error);
    });
}

void LocalConsentService::ShowPrivacyOptionsForm(Completion done) {
    ++_forms;
    std::optional<std::string> error;
    if (_answer == Answer::Error) {
        error = std::string("the privacy options form is not available");
    } else {
        _status = ConsentStatus::Obtained;
        _consent = _answer == Answer::Accept;
    }
    _delivery.Deliver([error, done = std::move(done)] {
        if (done) done(error);
    });
}

void LocalConsentService::ResetConsentInformation() {
    ++_resets;
    _status = ConsentStatus::Unknown;
    _consent = false;
}
