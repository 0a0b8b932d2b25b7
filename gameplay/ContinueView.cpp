/*
 * Shows the continue button after a solved word and hides it on level start and on leaving. Build
 * makes it hidden, and Bind ties it to the flow's events and to its own taps. Show and Hide both
 * stop the running tween first, so a delayed pop-up cannot appear over a new level.
 */
#include "gameplay/ContinueView.h"

#include "engine/Button.h"
#include "engine/Ease.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "gameplay/GameController.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

ContinueView& ContinueView::Build(engine::Node& parent, UiBuilder& ui, const std::string& text,
                                  const std::string& name) {
    using P = ColorsPaletteController;
    engine::Node& button = ui.TextButton(parent, name, text, P::Success, P::Surface, {440, 120});
    auto& view = button.AddComponent<ContinueView>();
    if (engine::Node* label = button.FindChild("Label")) {
        view.mainLabel = label->GetComponent<engine::Text>();
        if (view.mainLabel) view.mainLabel->SetFontSize(UiBuilder::Title);
    }
    view.Hide();
    return view;
}

void ContinueView::Bind(GameController& controller) {
    _controller = &controller;
    _subscriptions.Clear();
    _subscriptions += controller.OnGameStart.Subscribe([this] { Hide(); });
    _subscriptions += controller.OnGameBack.Subscribe([this] { Hide(); });
    _subscriptions += controller.OnGameSuccess.Subscribe([this] { Show(); });
    if (auto* button = GetNode().GetComponent<engine::Button>())
        _subscriptions += button->OnClick.Subscribe([this] {
            // The interceptor goes first; a tap it takes must not reach the flow as well.
            if (InterceptClick && InterceptClick()) return;
            if (_controller) _controller->ContinueOnClick();
        });
}

void ContinueView::Show() {
    if (TextSource && mainLabel) mainLabel->SetText(TextSource());
    engine::Node& node = GetNode();
    engine::tw::Kill(node);
    // Scale starts from zero before activation, otherwise the button would stand at its old size
    // during showDelay.
    node.SetLocalScale(0.f);
    node.SetActive(true);
    engine::tw::Scale(node, 1.f, animDuration)->SetDelay(showDelay)->SetEase(engine::Ease::OutBack);
}

void ContinueView::Hide() {
    engine::Node& node = GetNode();
    engine::tw::Kill(node);
    node.SetLocalScale(0.f);
    node.SetActive(false);
}

// False during the delay and most of the pop-up: an active node counts as shown only once its
// scale passes 0.99.
bool ContinueView::IsShown() const { return GetNode().ActiveSelf() && GetNode().LocalScale().x > 0.99f; }
