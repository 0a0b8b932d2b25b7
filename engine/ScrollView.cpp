/*
 * Moves a content node inside the view in answer to drags, wheel turns, gliding, spring-back and
 * direct requests. Code that moves the content measures both rectangles with UpdateBounds, in most
 * cases asks CalculateOffset how far the planned move overshoots an end, and then sets the
 * anchored position. The measured rectangles are shared state and go stale when anything moves, so
 * they are refreshed before use. LateUpdate glides and springs while no drag is active, samples
 * the drag speed while one is, and reports changes last.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/LayoutGroup.h"

namespace engine {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Resistance of content pulled past its end: follows the finger at first, then less and less,
// never more than one viewport.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // A pull of 100 in a view of 400 gives 100 * 0.55 / 400 = 0.1375, then (1 - 1 / 1.1375) * 400,
    // about 48.
    float pulled = (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize;
    return overStretch < 0 ? -pulled : pulled;
}

// Critically damped spring towards target that never overshoots it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Polynomial approximation of exp(-x). With smoothTime 0.1 and dt 0.02, x is 0.4 and decay
    // about 0.67, so a resting value 100 away from its target moves about 6 in the first step.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step passed the target, whichever side it came from; landing on it with no
    // speed left keeps the spring from swinging.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

Rect BoundsIn(const Node& space, const Node& node) { return node.BoundsIn(&space); }

} // namespace

ScrollView::ScrollView(Node* content) { SetContent(content); }

// The raw pointer is paired with the node's lifetime token, which Content() tests before handing
// the pointer out. Clearing _havePrev makes the next LateUpdate take a new baseline instead of
// reporting a change or deriving a speed from the old content's position.
void ScrollView::SetContent(Node* content) {
    _content = content;
    _contentLife = content ? content->Lifetime() : std::weak_ptr<void>{};
    _velocity = {0, 0};
    _dragging = false;
    _havePrev = false;
}

Node* ScrollView::Content() const { return _content && !_contentLife.expired() ? _content : nullptr; }

void ScrollView::UpdateBounds() {
    _view = GetNode().LocalRect();
    Node* content = Content();
    if (!content) {
        _bounds = _view;
        return;
    }
    _bounds = BoundsIn(GetNode(), *content);
    Vec2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float viewSize = axis == 0 ? _view.w : _view.h;
        float& size = axis == 0 ? _bounds.w : _bounds.h;
        float& low = axis == 0 ? _bounds.x : _bounds.y;
        float excess = viewSize - size;
        // The missing length is split by the pivot: content 100 high in a view of 400 lacks 300,
        // so pivot 0.5 lowers the low edge by 150, while pivot 1 lowers it by 300 and keeps the
        // top edge in place.
        if (excess > 0) {
            low -= excess * At(pivot, axis);
            size = viewSize;
        }
    }
}

// The delta must be relative to the position at the last UpdateBounds, because it is added to the
// stored _bounds. With a view of 0..400 and content at -600..400, a vertical delta of -50 puts the
// top at 350 and returns 50.
Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (_movement == Movement::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!_axes[axis]) continue;
        float viewMin = At(_view.Min(), axis), viewMax = At(_view.Max(), axis);
        float min = At(_bounds.Min(), axis) + At(delta, axis), max = At(_bounds.Max(), axis) + At(delta, axis);
        if (axis == 0) {
            // Horizontal content rests against its left end first.
            if (viewMin - min < -0.001f) offset.x = viewMin - min;
            else if (viewMax - max > 0.001f) offset.x = viewMax - max;
        } else {
            // Vertical content rests against its top end first.
            if (viewMax - max > 0.001f) offset.y = viewMax - max;
            else if (viewMin - min < -0.001f) offset.y = viewMin - min;
        }
    }
    return offset;
}

void ScrollView::SetContentPosition(Vec2 position) {
    Node* content = Content();
    if (!content) return;
    Vec2 current = content->AnchoredPosition();
    if (!_axes[0]) position.x = current.x;
    if (!_axes[1]) position.y = current.y;
    if (position == current) return;
    content->SetAnchoredPosition(position);
    UpdateBounds();
}

void ScrollView::OnPointerDown(const PointerEvent&) { _velocity = {0, 0}; }

void ScrollView::OnBeginDrag(const PointerEvent& e) {
    Node* content = Content();
    if (!content) return;
    LayoutGroup::RebuildPending(*content);
    UpdateBounds();
    _pointerStart = GetNode().CanvasToLocal(e.Position);
    _contentStart = content->AnchoredPosition();
    _velocity = {0, 0};
    _dragging = true;
}

void ScrollView::OnDrag(const PointerEvent& e) {
    Node* content = Content();
    if (!_dragging || !content) return;
    UpdateBounds();
    // Computed from the drag's start and not from the last event, so the resistance taken off
    // below does not build up from event to event.
    Vec2 position = _contentStart + (GetNode().CanvasToLocal(e.Position) - _pointerStart);
    Vec2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    if (_movement == Movement::Elastic) {
        // The offset has already put the content at its end; subtracting the damped amount lets it
        // out again by less than the pointer travelled.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _view.w);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _view.h);
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(const PointerEvent&) { _dragging = false; }

void ScrollView::OnScroll(const PointerEvent& e) {
    Node* content = Content();
    if (!content || _dragging) return;
    LayoutGroup::RebuildPending(*content);
    UpdateBounds();
    _velocity = {0, 0};
    // A wheel turned away shows what lies above: the content moves down.
    Vec2 delta{_axes[0] ? -e.Delta.x : 0.f, _axes[1] ? -e.Delta.y : 0.f};
    Vec2 position = content->AnchoredPosition() + delta;
    if (_movement != Movement::Unrestricted) {
        // Only as far as the ends; content already past an end is not pulled further out.
        Vec2 offset = CalculateOffset(delta);
        // Only a correction against the wheel step is applied. Content 30 past its end, with a
        // step of 10 back towards it, has an offset of 20 in the same direction; adding that would
        // make it jump.
        for (int axis = 0; axis < 2; ++axis)
            if (At(offset, axis) * At(delta, axis) < 0) At(position, axis) += At(offset, axis);
    }
    SetContentPosition(position);
}

void ScrollView::OnDisable() {
    _dragging = false;
    _velocity = {0, 0};
}

void ScrollView::LateUpdate(const FrameTime& time) {
    Node* content = Content();
    if (!content) return;
    LayoutGroup::RebuildPending(*content);
    UpdateBounds();
    const float dt = static_cast<float>(time.RealDelta);
    Vec2 offset = CalculateOffset({0, 0});
    if (dt > 0) {
        if (!_dragging && (offset != Vec2{0, 0} || _velocity != Vec2{0, 0})) {
            Vec2 position = content->AnchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                float& v = At(_velocity, axis);
                if (_movement == Movement::Elastic && At(offset, axis) != 0) {
                    float p = At(position, axis);
                    At(position, axis) = SmoothDamp(p, p + At(offset, axis), v, _elasticity, dt);
                    if (std::fabs(v) < 1) v = 0;
                } else if (_inertia) {
                    // The power makes the slowdown independent of the frame rate: at 0.135 a speed
                    // of 1000 falls to 135 after one second, in however many frames.
                    v *= std::pow(_deceleration, dt);
                    if (std::fabs(v) < 1) v = 0;
                    At(position, axis) += v * dt;
                } else {
                    v = 0;
                }
            }
            if (_movement == Movement::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
            SetContentPosition(position);
        }
        if (_dragging && _inertia && _havePrev) {
            // Gliding speed follows the recent drag speed.
            Vec2 dragVelocity = (content->AnchoredPosition() - _prevPosition) / dt;
            // The weight is 0.2 at dt 0.02 and reaches 1 from dt 0.1. Holding the pointer still
            // pulls the speed towards zero, so a pause before release shortens the glide.
            _velocity = Vec2::Lerp(_velocity, dragVelocity, std::min(1.f, dt * 10));
        }
    }
    Vec2 position = content->AnchoredPosition();
    bool changed = !_havePrev || position != _prevPosition || !(_view == _prevView) || !(_bounds == _prevBounds);
    // Stored before the event is raised, so a listener that moves the content is noticed in the
    // next frame.
    _prevPosition = position;
    _prevView = _view;
    _prevBounds = _bounds;
    bool first = !_havePrev;
    _havePrev = true;
    if (changed && !first) OnValueChanged.Invoke(NormalizedPosition());
}

Vec2 ScrollView::NormalizedPosition() {
    if (Node* content = Content()) LayoutGroup::RebuildPending(*content);
    UpdateBounds();
    Vec2 result;
    for (int axis = 0; axis < 2; ++axis) {
        float viewMin = At(_view.Min(), axis), contentMin = At(_bounds.Min(), axis);
        float hidden = At(_bounds.Size(), axis) - At(_view.Size(), axis);
        // A view of 0..400 with content at -600..400 hides 600 and gives 600 / 600 = 1, the top
        // end. The result can leave 0..1 while content is past an end.
        At(result, axis) = hidden <= 0.001f ? (viewMin > contentMin ? 1.f : 0.f) : (viewMin - contentMin) / hidden;
    }
    return result;
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    SetNormalizedPosition(0, position.x);
    SetNormalizedPosition(1, position.y);
}

void ScrollView::SetNormalizedPosition(int axis, float value) {
    Node* content = Content();
    if (!content || axis < 0 || axis > 1) return;
    LayoutGroup::RebuildPending(*content);
    UpdateBounds();
    float hidden = At(_bounds.Size(), axis) - At(_view.Size(), axis);
    float wantedMin = At(_view.Min(), axis) - value * hidden;
    Vec2 ap = content->AnchoredPosition();
    At(ap, axis) += wantedMin - At(_bounds.Min(), axis);
    if (std::fabs(At(ap, axis) - At(content->AnchoredPosition(), axis)) > 0.01f) {
        // Set directly and not through SetContentPosition, so this also works on an axis that is
        // switched off for scrolling.
        content->SetAnchoredPosition(ap);
        At(_velocity, axis) = 0;
        UpdateBounds();
    }
}

void ScrollView::ScrollTo(const Node& child) {
    Node* content = Content();
    if (!content) return;
    LayoutGroup::RebuildPending(*content);
    UpdateBounds();
    Rect target = BoundsIn(GetNode(), child);
    Vec2 delta{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (!_axes[axis]) continue;
        float viewMin = At(_view.Min(), axis), viewMax = At(_view.Max(), axis);
        float min = At(target.Min(), axis), max = At(target.Max(), axis);
        float& d = At(delta, axis);
        if (max - min >= viewMax - viewMin) d = axis == 0 ? viewMin - min : viewMax - max; // left or top edge
        else if (min < viewMin) d = viewMin - min;
        else if (max > viewMax) d = viewMax - max;
    }
    // If showing the child takes a move of 80 but only 50 remain before the end, the offset is -30
    // and the move becomes 50.
    if (_movement != Movement::Unrestricted) delta += CalculateOffset(delta);
    _velocity = {0, 0};
    SetContentPosition(content->AnchoredPosition() + delta);
}

} // namespace engine
