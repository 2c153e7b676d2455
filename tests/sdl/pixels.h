#pragma once

#include "engine/backend/renderer.h"
#include "engine/texture.h"

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace pilo::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& p)
{
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

inline Rgba pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Blending rounds differently per renderer; a couple of levels either way is the same colour.
inline bool near(const Rgba& got, const Rgba& want, int tolerance = 3)
{
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

// An axis-aligned quad over the pixels [x0, x1) x [y0, y1), the whole texture on it.
inline Quad rectQuad(float x0, float y0, float x1, float y1, Color4 color = {})
{
    Quad q;
    q.v[0] = {x0, y1, 0, 1, color}; // bottom-left
    q.v[1] = {x1, y1, 1, 1, color}; // bottom-right
    q.v[2] = {x1, y0, 1, 0, color}; // top-right
    q.v[3] = {x0, y0, 0, 0, color}; // top-left
    return q;
}

// A w x h texture of one colour.
inline Ref<Texture> solidTexture(int w, int h, Rgba c, bool premultiplied = false)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(c.r);
        px[i + 1] = uint8_t(c.g);
        px[i + 2] = uint8_t(c.b);
        px[i + 3] = uint8_t(c.a);
    }
    return Texture::create(w, h, std::move(px), premultiplied);
}

} // namespace pilo::test
