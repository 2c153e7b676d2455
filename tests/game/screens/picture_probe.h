#pragma once

// What a screen draws where, read from its node tree: the window rectangle a node takes
// and the alpha its picture has at a window point.
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "harness/engine_harness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pilo::testing {

// A node's content rectangle in window points.
inline Rect windowBox(const Node* node)
{
    const Size s = node->contentSize();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 c : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{0, s.height}, Vec2{s.width, s.height}}) {
        const Vec2 w = node->convertToWorldSpace(c);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y);
        x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Shown, with every node above it shown.
inline bool isShown(const Node* node)
{
    for (; node; node = node->parent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// The alpha of the sprite's picture at a window point; 0 outside it.
inline int alphaAt(const Sprite* sprite, Vec2 window)
{
    const Texture* t = sprite ? sprite->texture() : nullptr;
    if (!t) {
        return 0;
    }
    const Vec2 p = sprite->convertToNodeSpace(window);
    const Size c = sprite->contentSize();
    if (p.x < 0 || p.y < 0 || p.x >= c.width || p.y >= c.height) {
        return 0;
    }
    const Rect r = sprite->textureRect();
    const int tx =
        std::clamp(int(r.origin.x + p.x / c.width * r.size.width), 0, t->pixelsWide() - 1);
    const int ty = std::clamp(int(r.origin.y + (c.height - p.y) / c.height * r.size.height), 0,
                              t->pixelsHigh() - 1);
    return t->pixels()[(size_t(ty) * size_t(t->pixelsWide()) + size_t(tx)) * 4 + 3];
}

// Window points, `step` apart, where the sprite's picture is at least `minAlpha` opaque.
inline std::vector<Vec2> opaquePoints(const Sprite* sprite, int minAlpha, float step = 1)
{
    std::vector<Vec2> points;
    const Rect box = windowBox(sprite);
    for (float y = box.minY() + step / 2; y < box.maxY(); y += step) {
        for (float x = box.minX() + step / 2; x < box.maxX(); x += step) {
            if (alphaAt(sprite, {x, y}) >= minAlpha) {
                points.push_back({x, y});
            }
        }
    }
    return points;
}

// The window rectangle of the sprite's picture where it is at least `minAlpha` opaque;
// empty when it is clear everywhere.
inline Rect opaqueBox(const Sprite* sprite, int minAlpha, float step = 1)
{
    const auto points = opaquePoints(sprite, minAlpha, step);
    if (points.empty()) {
        return {};
    }
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0 - step / 2, y0 - step / 2, x1 - x0 + step, y1 - y0 + step};
}

// Every shown sprite with a picture under `root`.
inline std::vector<Sprite*> shownPictures(Node* root)
{
    std::vector<Node*> all;
    collectNodes(root, all);
    std::vector<Sprite*> out;
    for (Node* n : all) {
        auto* s = dynamic_cast<Sprite*>(n);
        if (s && s->texture() && isShown(s) && s->opacity() > 0) {
            out.push_back(s);
        }
    }
    return out;
}

} // namespace pilo::testing
