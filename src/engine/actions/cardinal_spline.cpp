/*
 * Evaluates a curve through a list of points and puts the target node on it. update() hands its
 * progress to pointAt(), which picks the segment, fetches the four points around it from
 * controlPoint() and blends them for x and y. The points are fixed at creation and no start
 * position is read, so a target standing elsewhere jumps onto the path.
 */
#include "engine/actions/cardinal_spline.h"

#include "engine/actions/action_util.h"
#include "engine/log.h"
#include "engine/node.h"

#include <algorithm>
#include <cmath>

namespace pilo {

Ref<CardinalSplineTo> CardinalSplineTo::create(float duration, std::vector<Vec2> points,
                                               float tension)
{
    // pointAt() reads the first point without a check, so an empty list must stop here.
    if (points.empty()) {
        PILO_LOGE("actions", "CardinalSplineTo without points");
        return nullptr;
    }
    return Ref<CardinalSplineTo>(
        new CardinalSplineTo(action_util::sanitizeDuration(duration), std::move(points), tension));
}

// closed_ is worked out from points_, not from the moved-from parameter, so points_ must stay
// declared before it.
CardinalSplineTo::CardinalSplineTo(float duration, std::vector<Vec2> points, float tension)
    : ActionInterval(duration), points_(std::move(points)), tension_(tension),
      closed_(points_.size() >= 3 && points_.front() == points_.back())
{
}

// Neighbours beyond the ends: the end point itself on an open path, the points across
// the joint on a closed one (whose last point is the first again).
Vec2 CardinalSplineTo::controlPoint(long i) const
{
    const long n = static_cast<long>(points_.size());
    if (closed_) {
        // With 5 points, the last repeating the first, distinct is 4: index -1 gives point 3 and
        // index 5 gives point 1. Adding distinct handles the negative remainder.
        const long distinct = n - 1;
        return points_[static_cast<size_t>(((i % distinct) + distinct) % distinct)];
    }
    return points_[static_cast<size_t>(std::clamp(i, 0L, n - 1))];
}

Vec2 CardinalSplineTo::pointAt(float t) const
{
    if (points_.size() == 1 || t <= 0) {
        return points_.front();
    }
    if (t >= 1) {
        return points_.back();
    }
    // With 4 points and t = 0.5, x is 1.5, so seg is 1 and u is 0.5: between points 1 and 2.
    const long segments = static_cast<long>(points_.size()) - 1;
    const double x = static_cast<double>(t) * static_cast<double>(segments);
    const long seg = std::min(static_cast<long>(std::floor(x)), segments - 1);
    const double u = x - static_cast<double>(seg);

    const Vec2 p0 = controlPoint(seg - 1);
    const Vec2 p1 = controlPoint(seg);
    const Vec2 p2 = controlPoint(seg + 1);
    const Vec2 p3 = controlPoint(seg + 2);

    // Hermite form: the tangent at a point is s times the chord between its neighbours.
    const double s = (1.0 - tension_) / 2.0;
    const double u2 = u * u;
    const double u3 = u2 * u;
    const double h00 = 2 * u3 - 3 * u2 + 1;
    const double h10 = u3 - 2 * u2 + u;
    const double h01 = -2 * u3 + 3 * u2;
    const double h11 = u3 - u2;
    auto axis = [&](float a0, float a1, float a2, float a3) {
        const double m1 = s * (a2 - a0);
        const double m2 = s * (a3 - a1);
        return static_cast<float>(h00 * a1 + h10 * m1 + h01 * a2 + h11 * m2);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

void CardinalSplineTo::update(float t)
{
    if (target_) {
        target_->setPosition(pointAt(t));
    }
}

} // namespace pilo
