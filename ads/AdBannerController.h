#pragma once
// The banner under the game screen: wished (the game wants it) and shown (it is on screen). A
// wish that cannot be met yet (no banner loaded, its rule refuses) is met by the next poll that
// allows it. Dialogs that block ads hide it through the IAdBanner seam and restore it. The
// SDK's banner is made once at its position (with the "adaptive_banner" parameter) and made
// again only when it must be: asked for at another position, or after it was destroyed (ads
// switched off destroy it).
#include <string>

#include "ads/AdTypes.h"
#include "engine/Event.h"
#include "ui/IAdBanner.h"

class AdsManager;
class IAdsService;

class AdBannerController : public IAdBanner {
public:
    AdBannerController(AdsManager& ads, IAdsService& service, std::string unitId);

    static constexpr AdBannerPosition DefaultPosition = AdBannerPosition::BottomCenter;

    bool ShowBanner() { return ShowBanner(DefaultPosition); }
    bool ShowBanner(AdBannerPosition position);
    bool HideBanner();
    // Makes the SDK's banner at a position, destroying one made elsewhere; nothing when it is
    // there already. None only destroys.
    void Create(AdBannerPosition position);
    // Hides and destroys the SDK's banner.
    void Destroy();
    AdBannerPosition Position() const { return _position; }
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
    AdBannerPosition _position = AdBannerPosition::None;
    AdBannerPosition _wishedPosition = DefaultPosition;
    engine::Subscription _poll;
};
