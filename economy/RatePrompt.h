#pragma once
// The rate prompt's part of the game: it builds the rate service when the context installs
// its services (with the platform's review opener and address opener, the remote thresholds
// and the support address) and makes the rate dialog the one the dialog service opens (also
// from the settings dialog's Rate button). The level flow finds it as the component of the
// scene root's "RatePrompt" node and tells it of solved levels and interstitials.
#include <memory>

#include "engine/Node.h"
#include "ui/GamePart.h"

class BeggarService;
class IPlatformConfig;
struct MailFacts;

class RatePrompt : public engine::Component {
public:
    // The support address when the remote configuration names none.
    static constexpr const char* DefaultSupportAddress = "support@glimmo.example";

    static GamePart Part();
    ~RatePrompt() override;

    BeggarService* Service() const { return _service.get(); }
    // Opens the rate dialog; completeCallback runs when it has closed.
    void Show(std::function<void()> completeCallback);

private:
    void Install(ManagerSingletons& context);
    MailFacts Facts() const;

    ManagerSingletons* _context = nullptr;
    std::unique_ptr<IPlatformConfig> _platformConfig;
    std::unique_ptr<BeggarService> _service;
};
