#pragma once

#include "engine/backend/renderer.h"

#include <cstdint>
#include <functional>

namespace pilo::raster {

// 32-bit pixels in memory, in any channel order; drawn only inside the clip.
struct Target {
    uint8_t* pixels = nullptr;
    int pitch = 0; // bytes from one row to the next
    int width = 0, height = 0;
    int rShift = 16, gShift = 8, bShift = 0, aShift = 24;
    bool hasAlpha = false; // the alpha channel is kept (an off-screen picture), not ignored
    PixelRect clip;
};

// Straight-alpha RGBA bytes, row 0 the top row.
struct Source {
    const uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    int pitch = 0;
};

// Draws one sprite-like quad (a parallelogram in target pixels whose texture coordinates
// are an affine map of it, one colour at every corner): with the nearest texel where it
// is drawn a texel a pixel, filtered between the four nearest elsewhere, as GL ES draws
// it. A pixel is inside when its centre is, on the quad's near edges
// but not its far ones, so quads that share an edge cover it once. Every pixel's texel
// comes from its own position alone, so a clipped draw gives the pixels of a whole one.
// `source` null is a solid colour. Without `blend` the colour replaces what is there.
// False, drawing nothing, when the quad is not such a quad: the caller draws it another way.
// `whole`, when given, gives the same picture at a larger size, filtered from where the
// quad draws `source` smaller than a texel a pixel; asked for only then.
bool drawQuad(const Target& target, const Source* source, const Quad& quad, bool blend,
              const std::function<const Source*()>& whole = {});

} // namespace pilo::raster
