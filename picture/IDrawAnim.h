#pragma once
// A drawing on the cover spread over several frames. The cover driver calls Update once per
// frame with the frame's duration in seconds and drops the animation once it is complete.
class IDrawAnim {
public:
    virtual ~IDrawAnim() = default;
    virtual void Update(float dt) = 0;
    virtual bool IsComplete() const = 0;
};
