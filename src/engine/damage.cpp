/*
 * Gathers damage into one box per horizontal band, then turns the boxes into a short list of pixel
 * rectangles or the whole-target flag. A frame calls reset, then the add overloads, then finish;
 * the rectangles and fraction are current only after that. Each add cuts its shape to the bands in
 * y and hands the pieces to addToBand, while x stays unclipped until finish. Once whole_ is set,
 * adds and finish return early until the next reset.
 */
#include "engine/damage.h"

#include <algorithm>
#include <cmath>

namespace pilo {
namespace {

// Past this share of the target, one full redraw costs less than walking the frame's
// quads once per rectangle.
constexpr double kWholeShare = 0.9;
// Two neighbouring bands become one rectangle when that adds at most this share of it.
constexpr double kJoinWaste = 0.1;

long long area(const PixelRect& r)
{
    return (long long)(r.x1 - r.x0) * (long long)(r.y1 - r.y0);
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
    // Rounded up so that the 32 bands reach the bottom: height 500 gives 531 / 32 = 16, and 32 *
    // 16 = 512. At least 1, since the add methods divide by it.
    bandHeight_ = std::max(1, (height_ + int(kBands) - 1) / int(kBands));
    for (Box& b : bands_) {
        b.used = false;
    }
    count_ = 0;
    whole_ = false;
}

void Damage::addAll()
{
    whole_ = true;
    count_ = 0;
}

void Damage::addToBand(size_t band, float x0, float y0, float x1, float y1)
{
    Box& b = bands_[band];
    // The first box after a reset replaces the old coordinates, which reset leaves in place.
    if (!b.used) {
        b = {x0, y0, x1, y1, true};
        return;
    }
    b.x0 = std::min(b.x0, x0);
    b.y0 = std::min(b.y0, y0);
    b.x1 = std::max(b.x1, x1);
    b.y1 = std::max(b.y1, y1);
}

void Damage::add(float x0, float y0, float x1, float y1)
{
    // Written as !(x0 < x1) so that a NaN corner is refused too, before the casts to size_t.
    // Tested before the widening, so a box that only touches the target's edge from outside adds
    // nothing.
    if (whole_ || !(x0 < x1) || !(y0 < y1) || x1 <= 0 || y1 <= 0 || x0 >= float(width_) ||
        y0 >= float(height_)) {
        return;
    }
    x0 -= 1;
    y0 -= 1;
    x1 += 1;
    y1 += 1;
    const size_t first = size_t(std::max(0.0f, y0) / float(bandHeight_));
    // A y1 at the target's bottom can divide to 32 (480 / 15), one past the last band, hence the
    // min.
    const size_t last =
        std::min(kBands - 1, size_t(std::min(y1, float(height_)) / float(bandHeight_)));
    for (size_t band = first; band <= last; ++band) {
        const auto top = float(bandTop(band)), bottom = float(bandTop(band + 1));
        if (y0 < bottom && top < y1) {
            addToBand(band, x0, std::max(y0, top), x1, std::min(y1, bottom));
        }
    }
}

void Damage::add(const PixelRect& rect)
{
    const int x0 = std::max(rect.x0, 0), y0 = std::max(rect.y0, 0);
    const int x1 = std::min(rect.x1, width_), y1 = std::min(rect.y1, height_);
    if (whole_ || x0 >= x1 || y0 >= y1) {
        return;
    }
    // y1 is exclusive, so the last row is y1 - 1: with 15-pixel bands, y1 = 30 ends in band 1, not
    // 2.
    const size_t last = std::min(kBands - 1, size_t((y1 - 1) / bandHeight_));
    for (size_t band = size_t(y0 / bandHeight_); band <= last; ++band) {
        addToBand(band, float(x0), float(std::max(y0, bandTop(band))), float(x1),
                  float(std::min(y1, bandTop(band + 1))));
    }
}

void Damage::add(const Quad& quad)
{
    float y0 = quad.v[0].y, y1 = quad.v[0].y;
    for (const Vertex& v : quad.v) {
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    if (whole_ || y1 <= 0 || y0 >= float(height_)) {
        return;
    }
    const size_t first = size_t(std::max(0.0f, y0 - 1) / float(bandHeight_));
    const size_t last =
        std::min(kBands - 1, size_t(std::min(y1 + 1, float(height_)) / float(bandHeight_)));
    for (size_t band = first; band <= last; ++band) {
        // The outline's extent inside the band (widened by a pixel): the corners in it
        // and where the edges cross its top and bottom.
        const float top = float(bandTop(band)) - 1, bottom = float(bandTop(band + 1)) + 1;
        float lo = 0, hi = 0, ylo = 0, yhi = 0;
        bool any = false;
        const auto take = [&](float x, float y) {
            if (!any) {
                lo = hi = x;
                ylo = yhi = y;
                any = true;
                return;
            }
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            ylo = std::min(ylo, y);
            yhi = std::max(yhi, y);
        };
        for (int i = 0; i < 4; ++i) {
            const Vertex& p = quad.v[i];
            const Vertex& q = quad.v[(i + 1) % 4];
            if (p.y >= top && p.y <= bottom) {
                take(p.x, p.y);
            }
            for (const float line : {top, bottom}) {
                // True only when the edge's ends lie on different sides of the line, so q.y - p.y
                // can't be zero; a level edge counts through its corners alone.
                if ((p.y < line) != (q.y < line)) {
                    const float t = (line - p.y) / (q.y - p.y);
                    take(p.x + t * (q.x - p.x), line);
                }
            }
        }
        if (any) {
            // Kept to this band: its neighbours find their own part of the outline.
            addToBand(band, lo - 1, std::max(ylo - 1, top + 1), hi + 1,
                      std::min(yhi + 1, bottom - 1));
        }
    }
}

void Damage::finish()
{
    count_ = 0;
    if (whole_) {
        return;
    }
    const auto clampTo = [](float v, int limit) { return int(std::clamp(v, 0.0f, float(limit))); };
    long long sum = 0;
    long long heldAbove = 0; // band area inside the last rectangle
    for (size_t band = 0; band < kBands; ++band) {
        const Box& b = bands_[band];
        if (!b.used) {
            continue;
        }
        // Here x is clipped to the target: a widened box starting at -1 starts at 0, and one
        // wholly to the side becomes empty and is dropped below.
        const PixelRect r{clampTo(std::floor(b.x0), width_),
                          std::max(clampTo(std::floor(b.y0), height_), bandTop(band)),
                          clampTo(std::ceil(b.x1), width_),
                          std::min(clampTo(std::ceil(b.y1), height_), bandTop(band + 1))};
        if (r.x0 >= r.x1 || r.y0 >= r.y1) {
            continue;
        }
        sum += area(r);
        // Joined with the band above when it touches it and the rectangle round both
        // adds little to what the bands hold; the rectangles stay apart either way.
        if (count_ > 0) {
            PixelRect& above = rects_[count_ - 1];
            const PixelRect both = unite(above, r);
            // Counts the bands' own pixels, not the joined rectangle's, so waste can't build up
            // over a run of joins. Bands 15 high with boxes 0..100 and 0..110 hold 1500 + 1650 =
            // 3150; the rectangle has 3300, and the extra 150 is within 315, so they join.
            const long long held = heldAbove + area(r);
            if (above.y1 == r.y0 && double(area(both) - held) <= kJoinWaste * double(held)) {
                above = both;
                heldAbove = held;
                continue;
            }
        }
        heldAbove = area(r);
        rects_[count_++] = r;
    }
    // Too many: the neighbours (in top-to-bottom order, so nothing lies between them)
    // whose joining adds the least.
    while (count_ > kMaxRects) {
        size_t best = 0;
        // -1 means no pair looked at yet; a real cost is never negative, because the rectangles
        // don't overlap.
        long long bestCost = -1;
        for (size_t i = 0; i + 1 < count_; ++i) {
            const long long cost =
                area(unite(rects_[i], rects_[i + 1])) - area(rects_[i]) - area(rects_[i + 1]);
            if (bestCost < 0 || cost < bestCost) {
                best = i;
                bestCost = cost;
            }
        }
        rects_[best] = unite(rects_[best], rects_[best + 1]);
        // Closes the gap left by the pair's second rectangle and keeps the top-to-bottom order
        // that the next pass relies on.
        std::copy(rects_.begin() + std::ptrdiff_t(best + 2),
                  rects_.begin() + std::ptrdiff_t(count_),
                  rects_.begin() + std::ptrdiff_t(best + 1));
        --count_;
    }
    long long total = 0;
    for (size_t i = 0; i < count_; ++i) {
        total += area(rects_[i]);
    }
    // On a 320 by 480 target, more than 138240 of the 153600 pixels makes it whole.
    if (double(std::max(sum, total)) > kWholeShare * double(width_) * double(height_)) {
        addAll();
    }
}

double Damage::fraction() const
{
    // Checked before the size, so whole gives 1 even for a target without pixels.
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
