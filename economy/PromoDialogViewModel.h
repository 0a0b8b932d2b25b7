#pragma once
// What the promotion dialog shows: its title key, the product with its gift figure, whether
// advertising is still on (the body then says a purchase ends it), the end of the countdown
// and whether there is one, and the hot decoration.
#include <memory>
#include <string>

#include "model/DateTime.h"

class StoreItem;

struct PromoDialogViewModel {
    std::string KeyTitle;
    std::shared_ptr<StoreItem> Item;
    DateTime DateCompleteAction;
    bool IsHot = true;
    int PresentValue = 0;
    bool IsDisableAd = false;
    bool IsTimer = true;
};
