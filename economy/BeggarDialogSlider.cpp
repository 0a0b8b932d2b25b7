/*
 * Builds the rate dialog's nodes, lays them out and turns the player's choice into a single answer
 * for the rate service. Open creates the dialog through Template, hands it the service, then runs
 * Init, which places the elements and connects the slider and the button. Each slider change goes
 * through ApplyValue, which keeps the star count that OnButtonApply later sends. OnButtonApply and
 * Close share _answered, so a close that follows an answer doesn't also report a refusal.
 */
#include "economy/BeggarDialogSlider.h"

#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "economy/BeggarService.h"
#include "economy/SliderViewController.h"
#include "engine/Button.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

using P = ColorsPaletteController;

namespace {
// The art folder needs one picture more than this, since zero stars has its own: rate_0.png to
// rate_5.png.
constexpr int StarCount = 5;
constexpr float StarSize = 88;
// Distance between star centres; with stars 88 wide it leaves a gap of 12.
constexpr float StarStep = 100;
constexpr float Inner = 540;

engine::Sprite Art(UiBuilder& ui, const std::string& name) {
    return ui.Picture(engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/" + name));
}
} // namespace

// Only builds the tree; texts and final positions come from Init. The returned function keeps a
// reference to context, which must therefore outlive it.
DialogController::DialogTemplate BeggarDialogSlider::Template(::ManagerSingletons& context) {
    return [&context](engine::Node& parent) -> Dialog& {
        UiBuilder& ui = context.Ui();
        engine::Node& node = parent.AddChild("BeggarDialog");
        auto& dialog = node.AddComponent<BeggarDialogSlider>();
        DialogFrame::Build(dialog, ui);
        // Runs to StarCount inclusive so that the index of a picture equals the star count it
        // stands for.
        for (int i = 0; i <= StarCount; ++i) dialog.rateSprites.push_back(Art(ui, "rate_" + std::to_string(i) + ".png"));
        engine::Node& content = *dialog.ContentElement;
        // The stars: the empty picture with the lit one over it.
        engine::Node& stars = content.AddChild("Stars");
        stars.Place({0.5f, 1}, {0, 0}, {StarStep * StarCount, StarSize + 28}, {0.5f, 1});
        stars.AddComponent<engine::Image>(engine::Color{1, 1, 1, 0}); // takes the pointer between stars too
        auto& slider = stars.AddComponent<SliderViewController>();
        const engine::Sprite off = Art(ui, "star_off.png"), on = Art(ui, "star_on.png");
        for (int i = 0; i < StarCount; ++i) {
            engine::Node& star = stars.AddChild("Star" + std::to_string(i));
            // Centres the row on the strip: with five stars the offsets are -200, -100, 0, 100 and
            // 200. Dividing by 2.f keeps the row centred for an even count too.
            star.Place({0.5f, 0.5f}, {(i - (StarCount - 1) / 2.f) * StarStep, -6}, {StarSize, StarSize});
            auto& empty = star.AddComponent<engine::Image>(off);
            empty.SetPreserveAspect(true);
            engine::Node& lit = star.AddChild("Active");
            lit.Stretch();
            auto& litImage = lit.AddComponent<engine::Image>(on);
            litImage.SetPreserveAspect(true);
            // The lit picture covers the empty one, so it must not take the pointer in its place.
            litImage.SetRaycastTarget(false);
            auto& item = star.AddComponent<SliderItemView>();
            item.activeImage = &litImage;
            slider.AddItem(item);
        }
        engine::Node& apply = ui.TextButton(content, "Apply", "", P::Success, P::Surface, {Inner, 96});
        // The view only points at components that belong to the nodes. The lookups by name are
        // used unchecked, so "Label" and "Picture" must keep their names.
        BeggarDialogView& v = dialog.view;
        v.applyButton = apply.GetComponent<engine::Button>();
        v.applyImage = apply.GetComponent<engine::Image>();
        v.applyLabel = apply.Find("Label")->GetComponent<engine::Text>();
        v.title = DialogFrame::TitleText(dialog);
        v.message = DialogFrame::BodyText(dialog);
        v.picture = content.Find("Picture")->GetComponent<engine::Image>();
        v.slider = &slider;
        v.enabledColor = ui.Color(P::Success);
        v.disabledColor = ui.Color(P::Frame);
        return dialog;
    };
}

// The dialog keeps only a pointer to the service, which must stay alive as long as the dialog can
// be answered.
BeggarDialogSlider& BeggarDialogSlider::Open(DialogController& dialogs, BeggarService& service,
                                             std::function<void()> completeCallback) {
    auto& d = dialogs.CreateDialog<BeggarDialogSlider>(Template(*dialogs.ManagerSingletons));
    d._service = &service;
    // Its close is recorded however it closes: rated, closed or dismissed.
    d.Init(std::move(completeCallback), {});
    dialogs.TrackCloseOf(d, "rateUs", "");
    d.Show();
    dialogs.TrackDialog("rateUs", "", true);
    return d;
}

// Call once per dialog: every call subscribes the handlers again, so a second one would make each
// click and slider change run twice.
void BeggarDialogSlider::Init(std::function<void()> completeCallback, std::function<void()> onClickClose) {
    ::ManagerSingletons& context = *ManagerSingletons;
    _onClickClose = std::move(onClickClose);
    if (completeCallback) OnClose.SubscribeForever(completeCallback);
    // The frame's title and picture; the message, the stars and the apply button below them,
    // each in a place of its own, so a longer message never moves the stars.
    DialogFrame::Layout(*this, context.Ui(), context.LocaleString("beggar_title"), "", {}, true,
                        [this] { Close(false); }, rateSprites.empty() ? engine::Sprite{} : rateSprites[0]);
    engine::Node& content = *ContentElement;
    // From here y is the distance down from the content's top, negated when placing. With a
    // content height of 600, the message goes to 580, the stars to 720 and the button to 856, and
    // the content ends up 992 high.
    float y = content.Size().y - 40 + 20; // past the picture
    engine::Node* body = content.Find("Body");
    // Layout was given an empty body text, so the body is switched on here explicitly.
    body->SetActive(true);
    body->Place({0.5f, 1}, {0, -y}, {Inner, 120}, {0.5f, 1});
    view.message->SetBestFit(true, 24);
    y += 120 + 20;
    engine::Node* stars = content.FindChild("Stars");
    stars->SetAnchoredPosition({0, -y});
    y += stars->Size().y + 20;
    engine::Node* apply = content.FindChild("Apply");
    apply->Place({0.5f, 1}, {0, -y}, {Inner, 96}, {0.5f, 1});
    y += 96 + 40;
    content.SetSize({content.Size().x, y});
    view.title->SetText(context.LocaleString("beggar_title"));
    view.applyLabel->SetText(context.LocaleString("beggar_rate"));
    view.applyButton->OnClick.SubscribeForever([this] { OnButtonApply(); });
    view.slider->OnValueChanged.SubscribeForever([this](int value) { ApplyValue(value); });
    // Puts the dialog in its no-stars state: the opening message, picture 0 and a disabled button.
    ApplyValue(0);
    view.slider->StartHop();
}

// Zero stars shows the opening message. Above that the service decides by the count whether the
// player is asked to tell more or is thanked; without a service it is always thanks.
void BeggarDialogSlider::ApplyValue(int value) {
    _value = value;
    ::ManagerSingletons& context = *ManagerSingletons;
    std::string key = "beggar_body";
    if (value > 0) key = _service && _service->IsMailBeggar(value) ? "beggar_tell" : "beggar_thanks";
    view.message->SetText(context.LocaleString(key));
    // A value outside the list falls back to the last picture: with six pictures, 7 shows number
    // 5. With no pictures at all, the current one stays.
    if (!rateSprites.empty())
        view.picture->SetSprite(value >= 0 && value < static_cast<int>(rateSprites.size()) ? rateSprites[value]
                                                                                           : rateSprites.back());
    const bool enabled = value > 0;
    view.applyButton->SetInteractable(enabled);
    view.applyImage->SetColor(enabled ? view.enabledColor : view.disabledColor);
}

// Does nothing without a star or once an answer was given, so a repeated click can't send a second
// rating.
void BeggarDialogSlider::OnButtonApply() {
    if (_value <= 0 || _answered) return;
    SequenceInterrupter.ButtonInPressed([this] {
        _answered = true;
        PlayOkSound();
        const int stars = _value;
        // Analytics may be absent; the rating still reaches the service below.
        if (AnalyticsController* analytics = ManagerSingletons->Analytics()) {
            AnalyticEventContainer record(AnalyticKeys::RateClick, AnalyticKeys::AppMetrica);
            record.Add(AnalyticKeys::FieldValue, std::to_string(stars));
            analytics->Analytics().TrackEvent(record);
            analytics->Analytics().TrackProfile(AnalyticEventPlayer(AnalyticKeys::Rate, AnalyticKeys::AppMetrica, true,
                                                                    AnalyticEventPlayer::AttributeType::Boolean));
        }
        if (_service) _service->ApplyBeggar(stars);
        CloseAndAction(nullptr);
    });
}

// The first close without a rating counts as a refusal; after an answer only the closing itself is
// left to do. When fromController is true, CloseAndAction is not called from here.
void BeggarDialogSlider::Close(bool fromController) {
    if (_answered) {
        if (!fromController) CloseAndAction(nullptr);
        return;
    }
    // Set before the calls below, so that a Close made from within them takes the branch above and
    // doesn't refuse twice.
    _answered = true;
    PlayCloseSound();
    if (_service) _service->RejectBeggar();
    if (_onClickClose) _onClickClose();
    if (!fromController) CloseAndAction(nullptr);
}
