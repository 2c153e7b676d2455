#pragma once

#include "engine/action.h"

namespace pilo {

// Turns the target by an angle in degrees (clockwise) from where it stands at the start.
class RotateBy : public ActionInterval {
public:
    static Ref<RotateBy> create(float duration, float degrees);
    Ref<RotateBy> reverse() const { return create(duration_, -degrees_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), degrees_(degrees) {}
    float start_ = 0;
    float degrees_;
};

} // namespace pilo
