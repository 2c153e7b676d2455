#include "engine/damage.h"

#include <algorithm>
#include <cmath>

namespace pilo {
namespace {

// Past this share of the target, one full redraw costs less than walking the frame's
// quads once per rectangle.
constexpr double kWholeShare = 0.6;

long long area(const PixelRect& r)
{
    return (long long)(r.x1 - r.x0) * (long long)(r.y1 - r.y0);
}

bool overlap(const PixelRect& a, const PixelRect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

PixelRect unite(const PixelRect& a, const PixelRect& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

} // namespace

void Damage::reset(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    count_ = 0;
    whole_ = false;
}

void Damage::addAll()
{
    whole_ = true;
    count_ = 0;
}

void Damage::add(float x0, float y0, float x1, float y1)
{
    if (whole_ || !(x0 < x1) || !(y0 < y1)) {
        return;
    }
    // Clamped as floats first: a quad far off the target must not overflow an int.
    const auto clampTo = [](float v, int limit) { return int(std::clamp(v, 0.0f, float(limit))); };
    const PixelRect r{clampTo(std::floor(x0) - 1, width_), clampTo(std::floor(y0) - 1, height_),
                      clampTo(std::ceil(x1) + 1, width_), clampTo(std::ceil(y1) + 1, height_)};
    if (r.x0 < r.x1 && r.y0 < r.y1) {
        insert(r);
    }
}

void Damage::insert(PixelRect r)
{
    for (;;) {
        const auto hit = std::find_if(rects_.begin(), rects_.begin() + std::ptrdiff_t(count_),
                                      [&](const PixelRect& o) { return overlap(o, r); });
        if (hit != rects_.begin() + std::ptrdiff_t(count_)) {
            r = unite(r, *hit);
            *hit = rects_[--count_];
            continue; // the union may reach others
        }
        if (count_ < kMaxRects) {
            rects_[count_++] = r;
            break;
        }
        // Full: fold in the rectangle whose union with this one adds the least.
        size_t best = 0;
        long long bestCost = 0;
        for (size_t i = 0; i < count_; ++i) {
            const long long cost = area(unite(rects_[i], r)) - area(rects_[i]);
            if (i == 0 || cost < bestCost) {
                best = i;
                bestCost = cost;
            }
        }
        r = unite(r, rects_[best]);
        rects_[best] = rects_[--count_];
    }
    long long sum = 0;
    for (size_t i = 0; i < count_; ++i) {
        sum += area(rects_[i]);
    }
    if (double(sum) > kWholeShare * double(width_) * double(height_)) {
        addAll();
    }
}

double Damage::fraction() const
{
    if (whole_) {
        return 1;
    }
    if (width_ == 0 || height_ == 0) {
        return 0;
    }
    long long sum = 0;
    for (size_t i = 0; i < count_; ++i) {
        sum += area(rects_[i]);
    }
    return double(sum) / (double(width_) * double(height_));
}

} // namespace pilo
