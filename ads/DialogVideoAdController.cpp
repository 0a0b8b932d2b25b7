/*
 * Offers a rewarded video in a dialog and reports the outcome through one callback when the dialog
 * closes. The button handler, the ad's two callbacks and the close handler share one state object
 * that outlives this call: a paid view stores its result there and closes the dialog, and the
 * close handler passes it on.
 */
#include "ads/DialogVideoAdController.h"

#include <memory>

#include "ads/AdsManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/ManagerSingletons.h"
#include "ui/PlainDialog.h"

PlainDialog& DialogVideoAdController::Show(DialogController& dialogs, AdsManager& ads,
                                           std::function<void(bool paid)> completeCallback) {
    auto& d = dialogs.CreateDialog<PlainDialog>(dialogs.DialogVideoAdClick);
    struct State {
        bool Result = false;
        bool Requesting = false;
        bool Open = true;
    };
    auto state = std::make_shared<State>();
    ManagerSingletons& context = *dialogs.ManagerSingletons;
    PlainDialog* dialog = &d;
    AdsManager* manager = &ads;
    auto watch = [state, dialog, manager] {
        if (state->Requesting || !state->Open) return;
        // Set before the request: a callback that answers at once would otherwise be overwritten,
        // leaving the button blocked.
        state->Requesting = true;
        manager->Show(
            Ad::RewardedClickGameScreen.Placement,
            [state, dialog] {
                state->Requesting = false;
                state->Result = true;
                // Result is already set for the close handler to read; a dialog closed meanwhile
                // is not touched.
                if (state->Open) dialog->Close(false);
            },
            [state] { state->Requesting = false; }); // no video: the offer stays usable
    };
    d.SetUp(context.LocaleString("not_money_info"), "",
            {{"Video", context.LocaleString("buy_money_show_video"), ColorsPaletteController::Success, watch, false}},
            {});
    d.OnClose.SubscribeForever([state, completeCallback] {
        if (!state->Open) return;
        state->Open = false;
        if (completeCallback) completeCallback(state->Result);
    });
    d.Show();
    dialogs.TrackDialog("offerRewardedNotEnoughCoins", "", true);
    return d;
}
