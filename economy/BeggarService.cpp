/*
 * Turns a rating into a feedback mail or a platform review, then passes the answer to the state
 * controller, which keeps the waiting time. The threshold comes from the same rules source that
 * the controller uses.
 */
#include "economy/BeggarService.h"

#include "config/IPlatformConfig.h"
#include "engine/Log.h"
#include "platform/IUrlOpener.h"

// The state's dependencies are copied, not moved, because _rules reads deps.State.Rules after
// _state has been built.
BeggarService::BeggarService(Deps deps)
    : _state(deps.State), _mail(std::move(deps.Facts)), _rules(deps.State.Rules),
      _supportAddress(std::move(deps.SupportAddress)), _platformConfig(deps.PlatformConfig), _urls(deps.Urls) {}

bool BeggarService::IsMailBeggar(int rate) const {
    const BeggarRules rules = (_rules ? _rules() : BeggarRules{}).Sane();
    // A rating equal to the threshold goes to the review: with 5, a 4 writes a mail and a 5 does
    // not.
    return rate < rules.MailRate;
}

bool BeggarService::IsPlainMailAddress(const std::string& address) {
    const size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
        return false;
    for (char c : address) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '%' || c == '+' || c == '-' || c == '@';
        if (!ok) return false;
    }
    return true;
}

std::string BeggarService::MailAddress(int rate) const {
    const std::string to = _supportAddress ? _supportAddress() : std::string();
    if (!IsPlainMailAddress(to)) {
        engine::Log::Write("BeggarService", "the support address \"" + to + "\" is no plain mail address; no mail");
        return "";
    }
    const MailData mail = _mail.BuildMail(rate);
    std::string address = MailFormat;
    const std::string parts[] = {to, mail.Subject, mail.Body};
    // Filled from the last tag to the first, so each search meets the format's own tag before any
    // inserted text. Going upwards, a subject containing "{2}" would receive the body.
    for (int i = 2; i >= 0; --i) {
        const std::string tag = "{" + std::to_string(i) + "}";
        address.replace(address.find(tag), tag.size(), parts[i]);
    }
    return address;
}

void BeggarService::ApplyBeggar(int rate) {
    if (IsMailBeggar(rate)) {
        const std::string address = MailAddress(rate);
        if (!address.empty() && _urls) _urls->OpenUrl(address);
    } else if (_platformConfig) {
        _platformConfig->ProcessPlatformReview();
    }
    // Reached on both branches, even when no address or platform service was there to open.
    OnCompleteShow(true);
}

void BeggarService::RejectBeggar() { OnCompleteShow(false); }
