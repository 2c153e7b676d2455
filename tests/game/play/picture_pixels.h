#pragma once

#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

namespace pilo::testing {

// The pixel a sprite shows at a point of the world, as its picture holds it (frames
// turned in their sheet are not read); alpha 0 outside the picture.
struct ShownPixel {
    int r = 0, g = 0, b = 0, a = 0;
};

inline ShownPixel shownPixel(const Sprite* s, Vec2 world)
{
    Texture* t = s ? s->texture() : nullptr;
    if (!t || s->isTextureRectRotated()) {
        return {};
    }
    const Rect rect = s->textureRect();
    const Size content = s->contentSize();
    Vec2 trim{(content.width - rect.size.width) / 2, (content.height - rect.size.height) / 2};
    if (const SpriteFrame* f = s->displayFrame()) {
        trim = trim + f->offset();
    }
    const Vec2 local = s->convertToNodeSpace(world);
    const float x = local.x - trim.x, y = local.y - trim.y;
    if (x < 0 || y < 0 || x >= rect.size.width || y >= rect.size.height) {
        return {};
    }
    const int px = int(rect.origin.x + x);
    const int py = int(rect.origin.y + rect.size.height - 1 - std::floor(y));
    if (px < 0 || py < 0 || px >= t->pixelsWide() || py >= t->pixelsHigh()) {
        return {};
    }
    const auto& rgba = t->pixels();
    const size_t at = (size_t(py) * size_t(t->pixelsWide()) + size_t(px)) * 4;
    if (at + 3 >= rgba.size()) {
        return {};
    }
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// The world rectangle a sprite covers: its content box through its transform.
inline Rect worldBox(const Node* n)
{
    const Size c = n->contentSize();
    const Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({c.width, c.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

} // namespace pilo::testing
