#pragma once
// A dialog that hides the banner advertisement while it is open and shows it again when it
// closes, if the banner was showing when it opened.
#include "ui/Dialog.h"

class DialogBlockAd : public Dialog {
public:
    void OnDialogShow() override;
    void Initialized() override;

    bool AdBannerState() const { return _adBannerState; }

private:
    bool _adBannerState = false;
    engine::Subscription _restore;
};
