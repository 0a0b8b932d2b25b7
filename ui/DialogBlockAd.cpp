/*
 * OnDialogShow stores in _adBannerState whether it hid a banner; the OnClose handler that
 * Initialized subscribes reads that flag and looks the banner up again, allowing for null.
 */
#include "ui/DialogBlockAd.h"

#include "ui/IAdBanner.h"
#include "ui/ManagerSingletons.h"

void DialogBlockAd::Initialized() {
    Dialog::Initialized();
    _restore = OnClose.Subscribe([this] {
        IAdBanner* banner = ManagerSingletons ? ManagerSingletons->AdBanner() : nullptr;
        if (_adBannerState && banner) banner->Show();
    });
}

void DialogBlockAd::OnDialogShow() {
    IAdBanner* banner = ManagerSingletons ? ManagerSingletons->AdBanner() : nullptr;
    _adBannerState = banner && banner->IsShowing();
    if (_adBannerState) banner->Hide();
}
