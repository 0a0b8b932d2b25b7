/*
 * Fills the common dialog frame and carries taps to the actions its caller gave. SetUp stores the
 * buttons and the close action and lets DialogFrame wire the taps back to Press and Close. Both
 * closing paths run through SequenceInterrupter, while a button that leaves the dialog open acts
 * directly.
 */
#include "ui/PlainDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/Image.h"
#include "engine/Text.h"
#include "ui/ManagerSingletons.h"

void PlainDialog::SetUp(const std::string& title, const std::string& body, std::vector<Button> buttons,
                        std::function<void()> close, const engine::Sprite& picture, bool progressBar) {
    _buttons = std::move(buttons);
    _close = std::move(close);
    std::vector<DialogFrame::ButtonSpec> specs;
    for (const Button& b : _buttons) {
        // The handler keeps the name, not the button, so Press looks it up in the list held at the
        // time of the tap.
        std::string name = b.Name;
        specs.push_back({b.Name, b.Text, b.FillRole, [this, name] { Press(name); }});
    }
    DialogFrame::Layout(*this, ManagerSingletons->Ui(), title, body, specs, true, [this] { Close(false); }, picture,
                        progressBar);
    if (progressBar) SetProgress(0);
}

void PlainDialog::OnDialogShow() {
    if (HidesBanner) DialogBlockAd::OnDialogShow();
}

void PlainDialog::Press(const std::string& buttonName) {
    auto it = std::find_if(_buttons.begin(), _buttons.end(), [&](const Button& b) { return b.Name == buttonName; });
    if (it == _buttons.end()) return;
    // A copy, because the action may call SetUp again and replace the list while it runs.
    Button button = *it;
    if (!button.Closes) {
        if (button.OkSound) PlayOkSound();
        if (button.OnClick) button.OnClick();
        return;
    }
    SequenceInterrupter.ButtonInPressed([this, button] {
        if (button.OkSound) PlayOkSound();
        CloseAndAction(button.OnClick);
    });
}

void PlainDialog::Close(bool fromController) {
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        PlayCloseSound();
        auto action = _close;
        // With fromController set, closing is not started here; only the sound and the close
        // action run.
        if (!fromController) CloseAndAction(nullptr);
        if (action) action();
    });
}

void PlainDialog::SetProgress(float fraction) {
    // A NaN would pass through clamp and make the conversion to int undefined, so non-finite
    // values count as 0. The label cuts off decimals: 0.379 reads "37 %".
    fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.f, 0.f, 1.f);
    if (engine::Image* fill = DialogFrame::BarFill(*this)) fill->SetFillAmount(fraction);
    if (engine::Text* label = DialogFrame::PercentText(*this))
        label->SetText(std::to_string(static_cast<int>(fraction * 100.f)) + " %");
}
