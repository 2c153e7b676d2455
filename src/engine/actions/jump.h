#pragma once

#include "engine/action.h"
#include "engine/geometry.h"

namespace pilo {

// Parabolic hops along a straight line; each hop rises `height` above the line and
// lands on it, and the last one lands exactly at start + delta.
class JumpBy : public ActionInterval {
public:
    static Ref<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    Ref<JumpBy> reverse() const { return create(duration_, delta_ * -1.0f, height_, jumps_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpBy(float duration, Vec2 delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps)
    {
    }
    Vec2 start_;
    Vec2 delta_;
    float height_;
    int jumps_;
};

} // namespace pilo
