#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace pilo {

// RGBA pixels (w x h) made smaller (dw x dh, each at most the source's), every output
// texel the average of the source area it covers, weighted by alpha so that clear
// texels do not darken the colour of their neighbours. `premultiplied` says how the
// source is stored; the result is straight alpha either way.
std::vector<uint8_t> downscaleRgba(const uint8_t* pixels, int w, int h, int dw, int dh,
                                   bool premultiplied);
// The same from the source's rows, each asked for once, top first, so that the whole
// source need not be in memory; empty when a row comes back null.
std::vector<uint8_t> downscaleRows(const std::function<const uint8_t*(int y)>& row, int w, int h,
                                   int dw, int dh, bool premultiplied);

} // namespace pilo
