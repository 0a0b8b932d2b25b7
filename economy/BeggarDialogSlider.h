#pragma once
// The rate dialog ("Dialogs/BeggarDialog"): a title, a picture that changes with the stars
// given ("Content/Picture"), a message ("Content/Body"), five stars ("Content/Stars/Star0" ..
// "Star4") and the apply button ("Content/Apply", usable once a star is given), and the close
// button ("Content/Close"). Apply reports "rate_click" and the "rate" attribute and hands the
// stars to the rate service; closing (its button or the back key) tells the service the
// player declined.
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture.h"
#include "ui/DialogBlockAd.h"
#include "ui/DialogController.h"

namespace engine {
class Button;
class Image;
class Text;
}
class BeggarService;
class SliderViewController;

// The dialog's elements and colours.
struct BeggarDialogView {
    engine::Button* applyButton = nullptr;
    engine::Image* applyImage = nullptr;
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;
    engine::Text* applyLabel = nullptr;
    engine::Image* picture = nullptr;
    SliderViewController* slider = nullptr;
    engine::Color enabledColor, disabledColor;
};

class BeggarDialogSlider : public DialogBlockAd {
public:
    static DialogController::DialogTemplate Template(::ManagerSingletons& context);
    // Opens the dialog over the others and reports it ("show_dialog" "rateUs"); completeCallback
    // runs when it has closed, whichever way.
    static BeggarDialogSlider& Open(DialogController& dialogs, BeggarService& service,
                                    std::function<void()> completeCallback);

    // One picture per star count (0 .. 5), set by the template.
    std::vector<engine::Sprite> rateSprites;
    BeggarDialogView view;

    void Init(std::function<void()> completeCallback, std::function<void()> onClickClose);
    void ApplyValue(int value);
    void OnButtonApply();
    void Close(bool fromController) override;

    int Value() const { return _value; }

private:
    BeggarService* _service = nullptr;
    std::function<void()> _onClickClose;
    int _value = 0;
    bool _answered = false;
};
