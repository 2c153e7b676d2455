#pragma once

#include "engine/backend/renderer.h"

#include <array>
#include <cstddef>

namespace pilo {

// What a frame must redraw: rectangles of target pixels, or the whole target.
//
// The target is cut into horizontal bands, and each band keeps one box around what
// was damaged inside it, so the rectangles never overlap (a pixel drawn in two of them
// would blend twice) and a turned picture damages about its own shape rather than its
// upright bounding box. Neighbouring bands whose boxes nearly line up are joined into
// one rectangle. Damage over most of the target becomes the whole target, which is
// cheaper to draw in one go.
class Damage {
public:
    static constexpr size_t kBands = 32;
    // Each rectangle costs the renderer a pass over the frame's quads that reach it.
    static constexpr size_t kMaxRects = 4;

    // Empty, for a target of this size.
    void reset(int width, int height);
    void addAll();
    // A box in target pixels; rounded outwards, widened by a pixel for the edge that
    // sampling may touch, and clipped to the target.
    void add(float x0, float y0, float x1, float y1);
    // A quad's outline (any convex quadrilateral), band by band.
    void add(const Quad& quad);
    // Pixels already worked out (a rectangle of an earlier frame's damage), as they are.
    void add(const PixelRect& rect);
    // Done adding: makes the rectangles, or the whole target when they cover most of it.
    void finish();

    bool whole() const { return whole_; }
    bool empty() const { return !whole_ && count_ == 0; }
    // The rectangles (after finish) when not whole.
    const PixelRect* begin() const { return rects_.data(); }
    const PixelRect* end() const { return rects_.data() + count_; }
    size_t size() const { return count_; }
    // Damaged pixels over target pixels: 0 for nothing, 1 for the whole target.
    double fraction() const;

private:
    struct Box {
        float x0, y0, x1, y1;
        bool used;
    };
    int bandTop(size_t band) const { return int(band) * bandHeight_; }
    void addToBand(size_t band, float x0, float y0, float x1, float y1);

    std::array<Box, kBands> bands_{};
    std::array<PixelRect, kBands> rects_{};
    size_t count_ = 0;
    bool whole_ = false;
    int width_ = 0, height_ = 0, bandHeight_ = 1;
};

} // namespace pilo
