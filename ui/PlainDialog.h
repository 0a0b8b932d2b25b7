#pragma once
// A dialog with a title, a plain body, an optional picture or progress bar and its buttons.
// It stands for the dialogs whose own content comes with later screens (settings, language,
// buy coins, coins received, hint, promotion, rating, video offer, pack end, buy pack,
// download progress): they open with their title and buttons already working.
#include <functional>
#include <string>
#include <vector>

#include "ui/DialogBlockAd.h"
#include "ui/DialogFrame.h"

class PlainDialog : public DialogBlockAd {
public:
    struct Button {
        std::string Name;
        std::string Text; // shown as it is
        int FillRole = 1;
        std::function<void()> OnClick; // runs after the dialog has started closing
        bool Closes = true;            // false: the dialog stays open
        bool OkSound = true;           // false: the action plays its own sound
    };

    // Whether the banner advertisement hides while this dialog is open.
    bool HidesBanner = false;

    void SetUp(const std::string& title, const std::string& body, std::vector<Button> buttons,
               std::function<void()> close, const engine::Sprite& picture = {}, bool progressBar = false);

    void OnDialogShow() override;
    void Close(bool fromController) override;
    // The download progress bar: fraction 0..1; the label reads e.g. "37 %".
    void SetProgress(float fraction);
    // Runs the button's action as a tap on it would.
    void Press(const std::string& buttonName);

private:
    std::vector<Button> _buttons;
    std::function<void()> _close;
};
