#pragma once
// The banner under the game screen: wished (the game wants it) and shown (it is on screen). A
// wish that cannot be met yet (no banner loaded, its rule refuses) is met by the next poll that
// allows it. Dialogs that block ads hide it through the IAdBanner seam and restore it.
#include <string>

#include "engine/Event.h"
#include "ui/IAdBanner.h"

class AdsManager;
class IAdsService;

class AdBannerController : public IAdBanner {
public:
    AdBannerController(AdsManager& ads, IAdsService& service, std::string unitId);

    bool ShowBanner();
    bool HideBanner();
    bool IsBannerShow() const { return _wished; }
    bool IsShown() const { return _shown; }
    float HeightDp() const;

    // Raised when the banner comes on screen (true) or leaves it (false).
    engine::Event<bool> OnShownChanged;

    // IAdBanner: the dialogs' view.
    bool IsShowing() const override { return _wished; }
    void Hide() override { HideBanner(); }
    void Show() override { ShowBanner(); }

private:
    AdsManager& _ads;
    IAdsService& _service;
    std::string _unit;
    bool _wished = false;
    bool _shown = false;
    engine::Subscription _poll;
};
