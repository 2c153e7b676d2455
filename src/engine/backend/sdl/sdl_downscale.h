#pragma once

#include <cstdint>
#include <vector>

namespace pilo {

// RGBA pixels (w x h) made smaller (dw x dh, each at most the source's), every output
// texel the average of the source area it covers, weighted by alpha so that clear
// texels do not darken the colour of their neighbours. `premultiplied` says how the
// source is stored; the result is straight alpha either way.
std::vector<uint8_t> downscaleRgba(const uint8_t* pixels, int w, int h, int dw, int dh,
                                   bool premultiplied);

} // namespace pilo
