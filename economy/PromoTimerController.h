#pragma once
// The countdown badge of a running promotion on the main screen: it fades in while a
// promotion is available, counts down to its end every 0.1 s of real time, and fades out when
// it ends or the promotion goes. Path: Main/PromoBadge (its text PromoBadge/Label).
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "engine/Node.h"
#include "model/DateTime.h"

class PromoActionController;
class SecondsTimer;
class UiBuilder;
namespace engine {
class CanvasGroup;
class Text;
}

class PromoTimerController : public engine::Component {
public:
    static constexpr float Duration = 0.3f;

    static PromoTimerController& Build(engine::Node& parent, UiBuilder& ui, PromoActionController& promo,
                                       std::function<DateTime()> now);
    ~PromoTimerController() override;

    // Sets text to the countdown of seconds ("mm:ss" below an hour, "hh:mm:ss" above) and,
    // with changeSizeDelta, its box to small width below an hour and big width above.
    static void UpdateTextStatic(engine::Text& text, double seconds, bool changeSizeDelta, float sizeXBig,
                                 float sizeXSmall);

    bool IsShown() const { return _shown; }

private:
    void Evaluate();
    void SetShown(bool shown);

    PromoActionController* _promo = nullptr;
    std::unique_ptr<SecondsTimer> _timer;
    engine::CanvasGroup* _group = nullptr;
    engine::Text* _text = nullptr;
    bool _shown = false;
    engine::Subscriptions _subscriptions;
};
