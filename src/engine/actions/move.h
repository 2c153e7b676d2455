#pragma once

#include "engine/action.h"
#include "engine/geometry.h"

namespace pilo {

// Moves the target in a straight line to an absolute position.
class MoveTo : public ActionInterval {
public:
    static Ref<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
    Vec2 start_;
    Vec2 end_;
};

// Moves the target by an offset from where it stands when the action starts.
class MoveBy : public ActionInterval {
public:
    static Ref<MoveBy> create(float duration, Vec2 delta);
    Ref<MoveBy> reverse() const { return create(duration_, delta_ * -1.0f); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 start_;
    Vec2 delta_;
};

} // namespace pilo
