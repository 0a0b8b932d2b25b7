#pragma once
// The small dialog that offers a video in place of the coins a player lacks for extra picture
// taps ("not_money_info", "buy_money_show_video"). The video button asks for the
// "rewarded_offer_extra_action" video; while it is requested a second press does nothing, and
// after a failure or no fill the buttons work again. The callback runs once, after the dialog
// has closed, with whether a video paid.
#include <functional>

class AdsManager;
class DialogController;
class PlainDialog;

class DialogVideoAdController {
public:
    static PlainDialog& Show(DialogController& dialogs, AdsManager& ads, std::function<void(bool paid)> completeCallback);
};
