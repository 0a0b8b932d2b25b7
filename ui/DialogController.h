#pragma once
// The dialog service: makes dialogs from their templates under its element, keeps the open
// ones on a stack (newest on top), closes them, and records each dialog's showing and closing
// for analytics (OnDialogEvent).
//
// Closing removes exactly the dialog that closes from the stack, wherever it is in the
// stack: a dialog that closes itself later (after a timer or a download) never takes a
// dialog opened above it along.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Texture.h"
#include "ui/SceneSingleton.h"

class Dialog;
class ErrorDialogController;
class LanguageDialog;
class SettingsDialog;
class ManagerSingletons;
class PlainDialog;
class UniversalDialog;

struct DialogEvent {
    std::string Name;
    std::string Pack; // empty for dialogs that are not about a pack
    bool Shown = true; // true: opened; false: closed
};

class DialogController : public SceneSingleton<DialogController> {
public:
    // Builds one dialog (its node under the given parent, with its component) and returns it.
    using DialogTemplate = std::function<Dialog&(engine::Node& parent)>;

    // The templates, one per kind.
    DialogTemplate PurchasedDialog, ProgressLoadPackDialog, BuyMoneyDialog, ErrorDialog, MoneyDialog, HintDialog,
        PromoDialog, UniversalDialogView, BeggarDialogView, SettingDialog, LanguageSettingTextDialog,
        DialogVideoAdClick, DialogPackEnd;

    // The parent of every dialog.
    engine::Node* DialogControllerElement = nullptr;
    ::ManagerSingletons* ManagerSingletons = nullptr;

    // Sets the element and the built-in templates.
    void Setup(engine::Node& element, ::ManagerSingletons& context);

    bool IsDialogOpened() const { return !_stack.empty(); }
    size_t OpenCount() const { return _stack.size(); }
    Dialog* TopDialog() const { return _stack.empty() ? nullptr : _stack.back(); }
    template <typename T>
    T* GetTopDialog() const {
        return dynamic_cast<T*>(TopDialog());
    }
    const std::vector<Dialog*>& Stack() const { return _stack; }

    // Makes a dialog from its template without showing it.
    template <typename T>
    T& CreateDialog(const DialogTemplate& dialogTemplate) {
        Dialog& made = InstanceTemplate(dialogTemplate);
        T* typed = dynamic_cast<T*>(&made);
        if (!typed) throw std::logic_error("dialog template makes another kind of dialog");
        return *typed;
    }

    // Closes the top dialog; action runs when it has gone.
    void CloseInPop(std::function<void()> action = {});
    // Closes that dialog: it leaves the stack at once, its OnClose runs on the main-thread
    // queue's next turn, it slides out and is destroyed, then action runs. A dialog already
    // closing is left alone.
    void CloseDialog(Dialog& dialog, std::function<void()> action = {});
    // A dialog destroyed from outside leaves the stack.
    void Forget(Dialog& dialog);

    // The dialog event for analytics.
    engine::Event<const DialogEvent&> OnDialogEvent;
    void TrackDialog(const std::string& name, const std::string& pack, bool shown);
    // Records "closed" when the dialog's close event runs.
    void TrackCloseOf(Dialog& dialog, const std::string& name, const std::string& pack);

    // --- one operation per kind --------------------------------------------------------------
    PlainDialog& ShowPurchasedDialog(const std::string& title, const std::string& description,
                                     const std::string& urlPromo, const std::string& packId, int price,
                                     std::function<void()> buyPack, std::function<void()> close,
                                     std::function<void()> actionEvenClose);
    SettingsDialog& ShowSettingDialog(std::function<void()> close);
    LanguageDialog& ShowLanguageSettingsTextDialog(std::function<void(const std::string& code)> onSelectLanguage);

    // The system clipboard (the settings dialog copies the player id with it): the engine's.
    std::function<void(const std::string& text)> CopyText;
    // Made and recorded, not shown: the download shows it when it starts.
    PlainDialog& ReturnProgressLoadPackDialog(const std::string& packId, std::function<void()> success,
                                              std::function<void(bool diskFull)> notSuccess);
    // The buy-coins dialog's maker (the economy part sets it; until then a plain dialog).
    std::function<PlainDialog&(int typePlaceCall, std::function<void()> successBuy, std::function<void()> close,
                               std::function<void()> actionEventClose)>
        BuyMoneyOpener;
    PlainDialog& ShowBuyMoneyDialog(int typePlaceCall, std::function<void()> successBuy, std::function<void()> close,
                                    std::function<void()> actionEventClose);
    ErrorDialogController& ShowErrorDialogController(const std::string& keyTitle, const std::string& keyContent,
                                                     std::function<void()> close = {});
    PlainDialog& ShowMoneyDialogController(int countMoney, const std::string& keyTitle, const std::string& keyContent,
                                           std::function<void()> close, std::function<void()> eventClose, bool sound);
    PlainDialog& ShowHintDialogController(std::function<void()> friends, std::function<void()> coins,
                                          std::function<void()> ads, std::function<void()> close,
                                          std::function<void()> eventClose);
    PlainDialog& ShowPromoDialog(const std::string& titleKey, const std::string& body, std::function<void()> buy,
                                 std::function<void()> eventClose);
    UniversalDialog& ShowUniversalDialog(const std::string& nameDialog, bool hasSecondButton, const std::string& title,
                                         const std::string& body, const std::string& keyButtonOne,
                                         std::function<void()> onClickButtonOne, const std::string& keyButtonTwo,
                                         std::function<void()> onClickActionButtonTwo, std::function<void()> close,
                                         std::function<void()> eventClose, bool showMoment = false);
    // The rate dialog (the rate prompt's part sets its maker; until then a plain dialog).
    std::function<Dialog&(std::function<void()> completeCallback)> BeggarOpener;
    Dialog& ShowBeggarSlider(std::function<void()> completeCallback);
    PlainDialog& ShowVideAdClickDialog(std::function<void(bool paid)> completeCallback);
    PlainDialog& ShowPackEndDialog(const engine::Sprite& packImage, const std::string& packName,
                                   const std::string& packId);

private:
    Dialog& InstanceTemplate(const DialogTemplate& dialogTemplate);
    DialogTemplate PlainTemplate(const std::string& name, bool hidesBanner);
    std::string UniqueName(const std::string& name) const;

    std::vector<Dialog*> _stack;
};
