#pragma once
// The rate prompt's answers. A rating below BeggarMailRate opens the feedback mail to the
// support address; a higher one opens the store's review. Rating ends the prompt for good;
// rating or closing keeps it away for BeggarHoursDelay hours.
//
// The support address is a remote value, so it is checked before it goes into a "mailto:"
// address: one that is not a plain mail address (letters, digits and . _ % + - around a single
// "@") could add its own subject or body, and opens no mail (logged).
#include <functional>
#include <memory>
#include <string>

#include "economy/BeggarGameStateController.h"
#include "economy/MailRateFeedbackBuilder.h"

class IPlatformConfig;
class IUrlOpener;

class BeggarService {
public:
    static constexpr const char* MailFormat = "mailto:{0}?subject={1}&body={2}";

    struct Deps {
        BeggarGameStateController::Deps State;
        std::function<MailFacts()> Facts;
        std::function<std::string()> SupportAddress;
        IPlatformConfig* PlatformConfig = nullptr;
        IUrlOpener* Urls = nullptr;
    };
    explicit BeggarService(Deps deps);

    bool CanShowBeggar() { return _state.CanShowBeggar(); }
    void OnCompleteLevel() { _state.OnCompleteLevel(); }
    void OnShowInterstitial() { _state.OnShowInterstitial(); }
    bool IsMailBeggar(int rate) const;
    void ApplyBeggar(int rate);
    void RejectBeggar();

    BeggarGameStateController& State() { return _state; }
    const MailRateFeedbackBuilder& Mail() const { return _mail; }
    // The "mailto:" address of a rating (empty when the support address is unusable).
    std::string MailAddress(int rate) const;
    static bool IsPlainMailAddress(const std::string& address);

private:
    void OnCompleteShow(bool result) { _state.OnCompleteShow(result); }

    BeggarGameStateController _state;
    MailRateFeedbackBuilder _mail;
    std::function<BeggarRules()> _rules;
    std::function<std::string()> _supportAddress;
    IPlatformConfig* _platformConfig;
    IUrlOpener* _urls;
};
