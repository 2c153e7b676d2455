#pragma once

#include "engine/action.h"
#include "engine/geometry.h"

#include <vector>

namespace pilo {

// Moves the target along a cardinal spline through absolute control points, one equal
// share of the duration per segment, so it is at point i at time i/(n-1) of the run.
// Tension 0 gives a Catmull-Rom curve; 1 gives straight segments with stops at the
// points. When the last point repeats the first, the path is a closed loop and runs
// smoothly through the joint (ready for RepeatForever).
class CardinalSplineTo : public ActionInterval {
public:
    // Null when there are no points.
    static Ref<CardinalSplineTo> create(float duration, std::vector<Vec2> points, float tension);

    // The path at progress t (0..1), as update(t) places the target.
    Vec2 pointAt(float t) const;
    void update(float t) override;

private:
    CardinalSplineTo(float duration, std::vector<Vec2> points, float tension);
    Vec2 controlPoint(long i) const;

    std::vector<Vec2> points_;
    float tension_;
    bool closed_;
};

} // namespace pilo
