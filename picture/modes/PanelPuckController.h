#pragma once
// The Puck reveal mode (settings "puck"): a puck of radius r lies on the picture; the player
// pulls it like a slingshot and lets go, and it slides about 7/6 line_length, bouncing off the
// edges and erasing its track. Each shot is one tap: the first hint_count are free, further
// shots cost hint_cost coins (or a video). The release is the tap; its point is the tap's
// ClickPoint. Tap save string: the count form.
//
// While a mode tutorial is showing, a tap only turns the arrow and the tutorial's release
// shoots for free; any other release (one while a purchase is being settled) shoots nothing.
#include <functional>
#include <memory>
#include <optional>

#include "picture/PanelManager.h"
#include "picture/PanelModeController.h"

namespace engine {
class CanvasGroup;
}
class PanelPuckView;
class PuckController;

class PanelPuckController : public PanelModeController {
public:
    static PanelManager::Panel Create(engine::Node& parent, HiddenPictureController& hiddenPicture);

    PanelPuckController(PanelPuckView& view, engine::CanvasGroup& group) : _view(view), _group(group) {}
    ~PanelPuckController() override;

    void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) override;
    void ResetState() override;
    void LoadData(const std::string& data) override;

    PanelPuckView& View() { return _view; }
    // The puck (made in the first Init; null before).
    PuckController* Puck() const;
    int Cost() const override { return _cost; }
    int LevelReward() const { return _levelReward; }

    // Whether the level flow shows its mode tutorial (set by whoever runs the tutorial).
    std::function<bool()> IsShowingTutorial = [] { return false; };

    float fadeInTime = 0.3f;
    // The puck's set-up, handed to it at every reset.
    float speed = 600.f;
    float pauseFromStop = 0.3f;

protected:
    void OnModeClick(const ImageClickInfo& info) override;

private:
    void DrawTap(const ImageClickInfo& info);
    void OnRelease(const std::optional<ImageClickInfo>& info);
    void MakePuck();

    PanelPuckView& _view;
    engine::CanvasGroup& _group;
    PuckController* _puck = nullptr;
    engine::Node* _puckNode = nullptr;
    std::weak_ptr<void> _puckLife;
    int _cost = 0;
    int _levelReward = 0;
};
