/*
 * Ties one pack load to a progress dialog through four callbacks that share a single State. The
 * start callback creates and wires the dialog, progress moves its bar, and success or failure
 * closes it and passes the caller's function to the closing call. A State with no dialog means
 * that the load never announced a start, so its result goes straight to the caller.
 */
#include "packs/PackLoadDialog.h"

#include <memory>

#include "ui/DialogController.h"
#include "ui/PlainDialog.h"

PackLoadHandle PackLoadDialog::LoadPackZip(DialogController& dialogs, PackManager& packManager,
                                           const std::string& idPack, const std::string& path,
                                           std::function<void()> success, std::function<void(PackLoadError)> notSuccess,
                                           const std::string& sha256) {
    struct State {
        PlainDialog* Dialog = nullptr;
        bool Closed = false; // the dialog has started closing, by the player or by us
        PackLoadHandle Handle;
    };
    // On the heap because the callbacks and the OnClose subscription run after this function has
    // returned.
    auto state = std::make_shared<State>();
    auto open = [state] { return state->Dialog && !state->Closed && !state->Dialog->IsClosing(); };

    PackLoadCallbacks callbacks;
    callbacks.OnStarted = [state, &dialogs, idPack, success, notSuccess] {
        PlainDialog& dialog = dialogs.ReturnProgressLoadPackDialog(idPack, success, {});
        state->Dialog = &dialog;
        // However the dialog closes, the download ends with it (after our own close it has
        // already finished, and stopping it does nothing).
        dialog.OnClose.SubscribeForever([state] {
            state->Closed = true;
            state->Handle.Stop();
        });
        dialog.Show();
    };
    callbacks.OnProgress = [state, open](const PackLoadProgress& progress) {
        if (open()) state->Dialog->SetProgress(progress.Fraction);
    };
    callbacks.OnSuccess = [state, open, &dialogs, success] {
        if (!state->Dialog) {
            if (success) success(); // a built-in pack: no dialog
            return;
        }
        if (!open()) return;
        // Set before CloseDialog, so that any later callback finds open() false and cannot close
        // the dialog twice.
        state->Closed = true;
        dialogs.CloseDialog(*state->Dialog, success);
    };
    callbacks.OnFailure = [state, open, &dialogs, notSuccess](PackLoadError error) {
        auto report = [notSuccess, error] {
            if (notSuccess) notSuccess(error);
        };
        // No dialog exists when the id or address was refused before OnStarted, or when a built-in
        // pack could not be restored.
        if (!state->Dialog) return report();
        if (!open()) return;
        state->Closed = true;
        dialogs.CloseDialog(*state->Dialog, report);
    };
    // A download runs OnStarted inside this call, and a refused one reports its failure there, so
    // both happen before Handle is filled.
    state->Handle = packManager.LoadPackZip(idPack, path, std::move(callbacks), sha256);
    return state->Handle;
}

void PackLoadDialog::ShowError(DialogController& dialogs, PackLoadError error) {
    dialogs.ShowErrorDialogController(PackLoadErrorKeys::Title, PackLoadErrorKeys::Body(error));
}
