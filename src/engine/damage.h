#pragma once

#include "engine/backend/renderer.h"

#include <array>
#include <cstddef>

namespace pilo {

// What a frame must redraw: a few disjoint rectangles of target pixels, or the whole
// target. Rectangles that overlap are merged (a pixel drawn in two of them would blend
// twice), and so are the closest ones when there are too many; damage over most of the
// target becomes the whole target, which is cheaper to draw in one go.
class Damage {
public:
    static constexpr size_t kMaxRects = 8;

    // Empty, for a target of this size.
    void reset(int width, int height);
    void addAll();
    // A box in target pixels; rounded outwards, widened by a pixel for the edge that
    // sampling may touch, and clipped to the target.
    void add(float x0, float y0, float x1, float y1);

    bool whole() const { return whole_; }
    bool empty() const { return !whole_ && count_ == 0; }
    // The rectangles when not whole.
    const PixelRect* begin() const { return rects_.data(); }
    const PixelRect* end() const { return rects_.data() + count_; }
    size_t size() const { return count_; }
    // Damaged pixels over target pixels: 0 for nothing, 1 for the whole target.
    double fraction() const;

private:
    void insert(PixelRect r);

    std::array<PixelRect, kMaxRects> rects_{};
    size_t count_ = 0;
    bool whole_ = false;
    int width_ = 0, height_ = 0;
};

} // namespace pilo
