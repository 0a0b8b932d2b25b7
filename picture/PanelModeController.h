#pragma once
// The shared base of the reveal-mode controllers: the tap counts, the default tap economy
// (the first MaxFreeClicks taps are free), the count form of the tap save string, the mode's
// own tap-done event, and the panel's removal when the level flow moves on.
//
// A mode derives from it, builds its panel in a factory (see PanelManager), and in Init calls
// Bind, subscribes its draw handler to OnClickDone and resets. Its tap handler is OnModeClick;
// the default there is the usual shape: free taps at once, paid taps bought at Cost().
// The steps the modes share (the common tunables, the count form, a drawn tap's coin or
// marker, the panel's fade-in) are helpers here; what differs stays in the mode.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "picture/IPanelController.h"

namespace engine {
class CanvasGroup;
}
class PanelClicks;

class PanelModeController : public engine::Component, public IPanelController {
public:
    // Taps performed in this level, and the free taps of this level.
    int PressedClicks = 0;
    int MaxFreeClicks = 0;

    bool IsPaidClick() const override { return PressedClicks >= MaxFreeClicks; }
    std::string GetAmountFreeClicks() const override;
    std::string GetDataToSave() const override;
    void SetAnalyticClickAction(std::function<void(ImageClickInfo::Type)> action) override;

    // Raised with every carried-out tap (its type settled): the draw handler, then analytics.
    engine::Event<const ImageClickInfo&> OnClickDone;

    HiddenPictureController* HiddenPicture() const { return _hiddenPicture; }
    const ModesSetting* Modes() const { return _modes; }

    void RemovePanel() override;
    bool IsRemoved() const override { return _removed; }

    // Free taps per level are capped so a stored or remote value cannot make a huge panel.
    static constexpr int MaxFreeClicksLimit = 100;
    // Bounds of the coins per paid tap and of the level reward, whatever the remote value.
    static constexpr int MaxCostLimit = 1000000;
    static constexpr int MaxRewardLimit = 10000;

protected:
    // Remembers the router and the tunables, subscribes OnModeClick to the router's taps and
    // the panel's removal to the level flow's game-start and game-back events.
    void Bind(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting);
    // The mode's tap handler; the default buys paid taps at Cost() and carries out the rest.
    virtual void OnModeClick(const ImageClickInfo& info);
    // Coins per paid tap.
    virtual int Cost() const { return 0; }
    // Raises OnClickDone with the settled record, then stores the tap save string.
    void CarryOut(ImageClickInfo info);

    // The tunables every mode has, clamped: hint_cost and level_reward.
    struct CommonTunables {
        int Cost = 0;
        int LevelReward = 0;
    };
    // Reads the mode's hint_count into MaxFreeClicks and returns its hint_cost and
    // level_reward (key: the mode's settings key); without bound tunables nothing changes.
    CommonTunables ReadCommonTunables(std::string_view key);
    // Restores the count form of the tap save string: the taps used, at most the free taps,
    // put out that many markers. A string that is not a count is logged under tag and leaves
    // the level fresh.
    void LoadCountData(const std::string& data, const char* tag, PanelClicks& markers);
    // The spend of a paid tap: the coin flies from the canvas point (the coin view plays the
    // coin's own sounds); without the coin view only the spend is heard.
    void ShowSpend(engine::Vec2 canvasPoint) const;
    // The first step of drawing a settled tap: a paid tap's coin flies from the cover point,
    // a free tap puts out a marker.
    void SettlePaidOrFree(const ImageClickInfo& info, PanelClicks& markers, engine::Vec2 coverPoint) const;
    void SettlePaidOrFree(const ImageClickInfo& info, PanelClicks& markers) const {
        SettlePaidOrFree(info, markers, info.ClickPoint);
    }
    // Shows the panel from transparent over time (at once without tweens or a time).
    static void FadeIn(engine::CanvasGroup& group, float time);

    engine::Subscriptions _subscriptions;

private:
    HiddenPictureController* _hiddenPicture = nullptr;
    const ModesSetting* _modes = nullptr;
    bool _removed = false;
};
