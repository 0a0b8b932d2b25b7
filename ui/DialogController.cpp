/*
 * Builds dialogs from templates, keeps the open ones on _stack and takes them down again. Setup
 * fills the templates and must run first; an operation then creates a dialog, fills it through its
 * set-up method, attaches close handlers, usually shows it, and reports it through OnDialogEvent.
 * CloseDialog takes the dialog off the stack at once, queues its OnClose for later and destroys
 * the node when the slide ends, so the close event and the closing action are separate moments.
 */
#include "ui/DialogController.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Log.h"
#include "engine/NodeTweens.h"
#include "engine/Runtime.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "localization/LanguageManager.h"
#include "ui/ColorsPaletteController.h"
#include "ui/Dialog.h"
#include "ui/DialogFrame.h"
#include "ui/ErrorDialogController.h"
#include "ui/LanguageDialog.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/ManagerSingletons.h"
#include "ui/PackEndDialog.h"
#include "ui/PlainDialog.h"
#include "ui/SettingsDialog.h"
#include "ui/Sounds.h"
#include "ui/UniversalDialog.h"

namespace {
using P = ColorsPaletteController;

// The returned function is kept and called later: it holds name and configure by value but context
// by reference, so context must outlive the templates. configure runs after DialogFrame::Build and
// before InstanceTemplate calls Initialized, so settings made there are in place by then.
template <typename T>
DialogController::DialogTemplate FrameTemplate(const std::string& name, ManagerSingletons& context,
                                               std::function<void(T&)> configure = {}) {
    return [name, &context, configure](engine::Node& parent) -> Dialog& {
        engine::Node& node = parent.AddChild(name);
        T& dialog = node.AddComponent<T>();
        DialogFrame::Build(dialog, context.Ui());
        if (configure) configure(dialog);
        return dialog;
    };
}

// Each content language in its own name (when the language setting offers none).
const std::vector<std::pair<std::string, std::string>>& LanguageNames() {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"en", "English"}, {"ru", "Русский"},  {"pt", "Português"}, {"de", "Deutsch"},
        {"es", "Español"}, {"fr", "Français"}, {"it", "Italiano"}};
    return names;
}
} // namespace

void DialogController::Setup(engine::Node& element, ::ManagerSingletons& context) {
    DialogControllerElement = &element;
    // Must be set before the PlainTemplate calls below, which dereference it.
    ManagerSingletons = &context;
    ErrorDialog = FrameTemplate<ErrorDialogController>("ErrorDialog", context);
    UniversalDialogView = FrameTemplate<UniversalDialog>("UniversalDialog", context);
    PurchasedDialog = PlainTemplate("PurchasedDialog", false);
    ProgressLoadPackDialog = PlainTemplate("ProgressLoadPackDialog", false);
    BuyMoneyDialog = PlainTemplate("BuyMoneyDialog", true);
    MoneyDialog = PlainTemplate("MoneyDialog", false);
    HintDialog = PlainTemplate("HintDialog", true);
    PromoDialog = PlainTemplate("PromoDialog", true);
    BeggarDialogView = PlainTemplate("BeggarDialog", true);
    SettingDialog = FrameTemplate<SettingsDialog>("SettingDialog", context);
    LanguageSettingTextDialog = FrameTemplate<LanguageDialog>("LanguageSettingTextDialog", context);
    CopyText = [](const std::string& text) {
        if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->GetBackend().SetClipboardText(text);
    };
    DialogVideoAdClick = PlainTemplate("DialogVideoAdClick", true);
    DialogPackEnd = FrameTemplate<PackEndDialog>("DialogPackEnd", context);
}

DialogController::DialogTemplate DialogController::PlainTemplate(const std::string& name, bool hidesBanner) {
    return FrameTemplate<PlainDialog>(name, *ManagerSingletons,
                                      [hidesBanner](PlainDialog& d) { d.HidesBanner = hidesBanner; });
}

// Called when the new node is already a child, so a count of one means that only the node itself
// bears the name. With "HintDialog" and "HintDialog2" already there, a new "HintDialog" counts
// two, "HintDialog2" counts one, and "HintDialog3" counts none and is returned. Destroyed children
// are not counted, so their names can be used again.
std::string DialogController::UniqueName(const std::string& name) const {
    auto taken = [&](const std::string& candidate) {
        int count = 0;
        for (auto& child : DialogControllerElement->Children())
            if (!child->IsDestroyed() && child->Name() == candidate) ++count;
        return count;
    };
    if (taken(name) <= 1) return name;
    for (int i = 2;; ++i) {
        std::string candidate = name + std::to_string(i);
        if (taken(candidate) == 0) return candidate;
    }
}

// The node is made inactive before it joins the stack; Show or ShowMoment activates it later. The
// dialog gets its controller, slide distance and context before Initialized, so overrides of that
// method can rely on them.
Dialog& DialogController::InstanceTemplate(const DialogTemplate& dialogTemplate) {
    Dialog& dialog = dialogTemplate(*DialogControllerElement);
    engine::Node& node = dialog.GetNode();
    node.SetName(UniqueName(node.Name()));
    node.SetActive(false);
    node.SetAsLastSibling();
    _stack.push_back(&dialog);
    dialog.SetController(this);
    float anchorTop = dialog.ContentElement ? dialog.ContentElement->AnchorMax().y : 1.f;
    // The slide distance is the parent's height times the body's upper anchor: 1280 high with an
    // anchor of 0.5 gives 640. Without a body the factor is 1.
    dialog.SetPositionPivot(DialogControllerElement->Size().y * anchorTop);
    dialog.ManagerSingletons = ManagerSingletons;
    dialog.Initialized();
    return dialog;
}

// Called by CloseDialog and again by the dialog's destructor; for a dialog that is no longer on
// the stack it changes nothing.
void DialogController::Forget(Dialog& dialog) {
    _stack.erase(std::remove(_stack.begin(), _stack.end(), &dialog), _stack.end());
}

// With no dialog open there is nothing to close, and action is dropped without being run.
void DialogController::CloseInPop(std::function<void()> action) {
    if (Dialog* top = TopDialog()) CloseDialog(*top, std::move(action));
}

// Closes once: a second call for the same dialog returns early and its action never runs. The
// dialog leaves the stack before the slide starts, so one that is still sliding out is no longer
// found there.
void DialogController::CloseDialog(Dialog& dialog, std::function<void()> action) {
    if (dialog._closing) return;
    dialog._closing = true;
    Forget(dialog);

    // The close event runs once the current call has returned.
    std::weak_ptr<void> life = dialog.GetNode().Lifetime();
    Dialog* target = &dialog;
    auto fireClose = [life, target] {
        if (!life.expired()) target->OnClose.Invoke();
    };
    if (ManagerSingletons && ManagerSingletons->MainThreadDispatcher)
        ManagerSingletons->MainThreadDispatcher->Enqueue(fireClose);
    else if (engine::Runtime* runtime = engine::Runtime::Current())
        runtime->Dispatcher().Enqueue(fireClose);

    if (ManagerSingletons && ManagerSingletons->Sounds) ManagerSingletons->Sounds->PopUpOutOnClick();
    if (dialog.GroupContent) dialog.GroupContent->SetInteractable(false);

    engine::Node* node = &dialog.GetNode();
    // The closure owns action and runs it after Destroy, so action must not use this dialog any
    // more.
    auto finish = [node, action = std::move(action)] {
        node->Destroy();
        if (action) action();
    };
    if (!dialog.ContentElement || !node->ActiveInHierarchy()) {
        // Never shown (or already out of sight): it goes at once, its action runs on the next
        // turn like a finished slide's would.
        engine::tw::Kill(*node);
        if (engine::TweenManager* tweens = engine::TweenManager::Current())
            tweens->DelayedCall(0, finish)->SetOwner(node->Lifetime());
        else
            finish();
        return;
    }
    // Stops an opening slide that may still run, which would otherwise pull the body back to
    // _restY against the closing one.
    engine::tw::Kill(*dialog.ContentElement);
    if (dialog.GroupGame) engine::tw::Kill(dialog.GroupGame->GetNode());
    // The target counts from where the body is now, not from _restY: closed half way up at -320
    // with _position 640, it goes to -960.
    engine::Vec2 p = dialog.ContentElement->AnchoredPosition();
    engine::tw::MoveY(*dialog.ContentElement, p.y - dialog._position, dialog.Duration)
        ->SetEase(engine::Ease::InQuad)
        ->OnComplete(finish);
    if (dialog.GroupContent) engine::tw::Fade(*dialog.GroupContent, 0, dialog.Duration);
    if (dialog.GroupGame) engine::tw::Fade(*dialog.GroupGame, 0, dialog.Duration);
}

void DialogController::TrackDialog(const std::string& name, const std::string& pack, bool shown) {
    OnDialogEvent.Invoke(DialogEvent{name, pack, shown});
}

// name and pack are copied because the handler runs later, from the deferred OnClose, when the
// caller's strings may be gone; this service must still exist then.
void DialogController::TrackCloseOf(Dialog& dialog, const std::string& name, const std::string& pack) {
    dialog.OnClose.SubscribeForever([this, name, pack] { TrackDialog(name, pack, false); });
}

// --- the operations ----------------------------------------------------------------------

PlainDialog& DialogController::ShowPurchasedDialog(const std::string& title, const std::string& description,
                                                   const std::string& urlPromo, const std::string& packId, int price,
                                                   std::function<void()> buyPack, std::function<void()> close,
                                                   std::function<void()> actionEvenClose) {
    auto& d = CreateDialog<PlainDialog>(PurchasedDialog);
    // A price of 120 gives the "buy_button" text with "120 <sprite=coin>" as its parameter; zero
    // or a negative price gives the free label.
    std::string label = price > 0
                            ? ManagerSingletons->LocaleStringParam("buy_button", std::to_string(price) + " <sprite=coin>")
                            : ManagerSingletons->LocaleString("buy_button_free");
    engine::Sprite picture = ManagerSingletons->PackPicture(urlPromo);
    d.SetUp(title, description, {{"ButtonOne", label, P::Accent, std::move(buyPack)}}, std::move(close), picture);
    // An empty std::function must not be subscribed: calling it would throw
    // std::bad_function_call. The same test guards the optional close handlers in the methods
    // below.
    if (actionEvenClose) d.OnClose.SubscribeForever(actionEvenClose);
    TrackCloseOf(d, "buyPack", packId);
    d.Show();
    TrackDialog("buyPack", packId, true);
    return d;
}

SettingsDialog& DialogController::ShowSettingDialog(std::function<void()> close) {
    auto& d = CreateDialog<SettingsDialog>(SettingDialog);
    d.SetUp(std::move(close));
    TrackCloseOf(d, "settings", "");
    d.Show();
    TrackDialog("settings", "", true);
    return d;
}

LanguageDialog& DialogController::ShowLanguageSettingsTextDialog(
    std::function<void(const std::string& code)> onSelectLanguage) {
    auto& d = CreateDialog<LanguageDialog>(LanguageSettingTextDialog);
    // Starts from the built-in names; a non-empty list from the language manager replaces them
    // whole rather than adding to them. Without a manager, current stays "".
    std::vector<std::pair<std::string, std::string>> languages = LanguageNames();
    std::string current;
    if (::LanguageManager* manager = ManagerSingletons->LanguageManager()) {
        current = manager->CurrentLanguage();
        auto offered = manager->GetLanguageChoices();
        if (!offered.empty()) {
            languages.clear();
            for (const auto& choice : offered) languages.emplace_back(choice.Code, choice.Name);
        }
    }
    d.SetUp(languages, current, std::move(onSelectLanguage));
    TrackCloseOf(d, "changeLanguage", "");
    d.Show();
    TrackDialog("changeLanguage", "", true);
    return d;
}

// Unlike the Show methods this one does not call Show: the node stays inactive, as
// InstanceTemplate left it, until the caller shows it. The shown event is raised here already.
PlainDialog& DialogController::ReturnProgressLoadPackDialog(const std::string& packId, std::function<void()> success,
                                                            std::function<void(bool diskFull)> notSuccess) {
    auto& d = CreateDialog<PlainDialog>(ProgressLoadPackDialog);
    (void)success;
    (void)notSuccess; // the download reports through them when it runs
    d.SetUp(ManagerSingletons->LocaleString("load_pack_dialog"), "", {}, {}, {}, true);
    TrackCloseOf(d, "packLoad", packId);
    TrackDialog("packLoad", packId, true);
    return d;
}

PlainDialog& DialogController::ShowBuyMoneyDialog(int typePlaceCall, std::function<void()> successBuy,
                                                  std::function<void()> close, std::function<void()> actionEventClose) {
    // A set BuyMoneyOpener makes the shop in place of the plain dialog below. It receives the
    // three callbacks by move, so they must not be used here afterwards; only the shown event is
    // added.
    if (BuyMoneyOpener) {
        PlainDialog& shop = BuyMoneyOpener(typePlaceCall, std::move(successBuy), std::move(close), std::move(actionEventClose));
        TrackDialog("shop", "", true);
        return shop;
    }
    auto& d = CreateDialog<PlainDialog>(BuyMoneyDialog);
    (void)typePlaceCall;
    (void)successBuy; // nothing to buy until the coin store is there
    d.SetUp(ManagerSingletons->LocaleString("store"), ManagerSingletons->LocaleString("dialot_buy_money_benefit"), {},
            std::move(close));
    if (actionEventClose) d.OnClose.SubscribeForever(actionEventClose);
    d.Show();
    TrackDialog("shop", "", true);
    return d;
}

// SetUp receives the keys, not looked-up texts, and keyContent doubles as the event name, so the
// record does not change with the player's language.
ErrorDialogController& DialogController::ShowErrorDialogController(const std::string& keyTitle,
                                                                   const std::string& keyContent,
                                                                   std::function<void()> close) {
    auto& d = CreateDialog<ErrorDialogController>(ErrorDialog);
    d.SetUp(keyTitle, keyContent, std::move(close));
    TrackCloseOf(d, keyContent, "");
    d.Show();
    TrackDialog(keyContent, "", true);
    return d;
}

PlainDialog& DialogController::ShowMoneyDialogController(int countMoney, const std::string& keyTitle,
                                                         const std::string& keyContent, std::function<void()> close,
                                                         std::function<void()> eventClose, bool sound) {
    auto& d = CreateDialog<PlainDialog>(MoneyDialog);
    // Takes effect only if set before Show, which reads it for the opening sound.
    d.SetShowActivityShow(sound);
    // Bodies that name the amount ("{0}") get it in place; the others get it below the text.
    std::string amount = std::to_string(countMoney);
    // Finds out whether the body names the amount by comparing the text with and without it. For
    // 50 coins "You got {0}" becomes "You got 50", differs, and is used as it is; "Well done"
    // stays equal and gets a second line with "+50" and the coin sprite.
    std::string text = ManagerSingletons->LocaleStringParam(keyContent, amount);
    std::string body = text != ManagerSingletons->LocaleString(keyContent)
                           ? text
                           : text + "\n<b>+" + amount + "</b> <sprite=coin>";
    std::string name = keyTitle;
    // The close is recorded from the callback that SetUp receives, not from OnClose, and before
    // close itself runs. name is a copy because the callback may outlive keyTitle.
    auto closeAndTrack = [this, name, close = std::move(close)] {
        TrackDialog(name, "", false);
        if (close) close();
    };
    d.SetUp(ManagerSingletons->LocaleString(keyTitle), body, {}, closeAndTrack);
    if (eventClose) d.OnClose.SubscribeForever(eventClose);
    d.Show();
    TrackDialog(keyTitle, "", true);
    return d;
}

PlainDialog& DialogController::ShowHintDialogController(std::function<void()> friends, std::function<void()> coins,
                                                        std::function<void()> ads, std::function<void()> close,
                                                        std::function<void()> eventClose) {
    auto& d = CreateDialog<PlainDialog>(HintDialog);
    d.SetUp(ManagerSingletons->LocaleString("hint_dialot_title"), ManagerSingletons->LocaleString("hint_dialot_text"),
            {{"AskFriends", ManagerSingletons->LocaleString("hint_dialot_button_ask_friends"), P::Info,
              std::move(friends)},
             {"Coins", ManagerSingletons->LocaleString("hint_dialog_text_coins"), P::Accent, std::move(coins)},
             {"Ads", ManagerSingletons->LocaleString("hint_dialog_text_ads"), P::Success, std::move(ads)}},
            std::move(close));
    if (eventClose) d.OnClose.SubscribeForever(eventClose);
    // Recorded however it closes: its close button, or one of its answers.
    TrackCloseOf(d, "stuckDialog", "");
    d.Show();
    TrackDialog("stuckDialog", "", true);
    return d;
}

PlainDialog& DialogController::ShowPromoDialog(const std::string& titleKey, const std::string& body,
                                               std::function<void()> buy, std::function<void()> eventClose) {
    auto& d = CreateDialog<PlainDialog>(PromoDialog);
    // titleKey is looked up, but body is passed on as it is, so the caller must hand over finished
    // text.
    d.SetUp(ManagerSingletons->LocaleString(titleKey), body,
            {{"Buy", ManagerSingletons->LocaleString("promo_dialog_buy_button"), P::Accent, std::move(buy)}}, {});
    if (eventClose) d.OnClose.SubscribeForever(eventClose);
    d.Show();
    TrackDialog(titleKey, "", true);
    return d;
}

UniversalDialog& DialogController::ShowUniversalDialog(const std::string& nameDialog, bool hasSecondButton,
                                                       const std::string& title, const std::string& body,
                                                       const std::string& keyButtonOne,
                                                       std::function<void()> onClickButtonOne,
                                                       const std::string& keyButtonTwo,
                                                       std::function<void()> onClickActionButtonTwo,
                                                       std::function<void()> close, std::function<void()> eventClose,
                                                       bool showMoment) {
    auto& d = CreateDialog<UniversalDialog>(UniversalDialogView);
    d.SetUp(nameDialog, hasSecondButton, title, body, keyButtonOne, std::move(onClickButtonOne), keyButtonTwo,
            std::move(onClickActionButtonTwo), std::move(close));
    if (eventClose) d.OnClose.SubscribeForever(eventClose);
    TrackCloseOf(d, title, "");
    // ShowMoment skips the slide and the opening sound but still runs the show hooks and OnOpen,
    // so the handlers above work the same both ways.
    if (showMoment) d.ShowMoment();
    else d.Show();
    TrackDialog(title, "", true);
    return d;
}

Dialog& DialogController::ShowBeggarSlider(std::function<void()> completeCallback) {
    // A set BeggarOpener replaces all that follows, including both event records, so the opener
    // has to report the dialog itself if that is wanted.
    if (BeggarOpener) return BeggarOpener(std::move(completeCallback));
    auto& d = CreateDialog<PlainDialog>(BeggarDialogView);
    d.SetUp(ManagerSingletons->LocaleString("beggar_title"), ManagerSingletons->LocaleString("beggar_body"),
            {{"Rate", ManagerSingletons->LocaleString("beggar_rate"), P::Success, {}}}, {});
    if (completeCallback) d.OnClose.SubscribeForever(completeCallback);
    TrackCloseOf(d, "rateUs", "");
    d.Show();
    TrackDialog("rateUs", "", true);
    return d;
}

PlainDialog& DialogController::ShowVideAdClickDialog(std::function<void(bool paid)> completeCallback) {
    auto& d = CreateDialog<PlainDialog>(DialogVideoAdClick);
    auto paid = std::make_shared<bool>(false);
    // No video can be shown yet, so the offer ends unpaid whichever way it closes.
    d.SetUp(ManagerSingletons->LocaleString("not_money_info"), "",
            {{"Video", ManagerSingletons->LocaleString("buy_money_show_video"), P::Success, {}}}, {});
    // paid is shared so that its value is read when the close event runs, not when the handler is
    // attached.
    if (completeCallback) d.OnClose.SubscribeForever([completeCallback, paid] { completeCallback(*paid); });
    d.Show();
    TrackDialog("offerRewardedNotEnoughCoins", "", true);
    return d;
}

PlainDialog& DialogController::ShowPackEndDialog(const engine::Sprite& packImage, const std::string& packName,
                                                 const std::string& packId) {
    // Created as a PackEndDialog to reach SetUpPack and returned as its PlainDialog base, so
    // callers handle it like the other plain dialogs.
    auto& d = CreateDialog<PackEndDialog>(DialogPackEnd);
    d.SetUpPack(packName, packImage);
    TrackCloseOf(d, "packEnd", packId);
    d.Show();
    TrackDialog("packEnd", packId, true);
    return d;
}
