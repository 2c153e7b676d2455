#pragma once

// What a screen draws where, read from its node tree: where a picture is opaque and which
// pictures show (the window is the world: the root scene is not moved); and what the
// layout tests share.
#include "common/game_status.h"
#include "core/game_state.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/play/picture_pixels.h"
#include "harness/engine_harness.h"
#include "screen_fixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace pilo::testing {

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
    return shownPixel(sprite, window).a;
}

// Window points, `step` apart, where the sprite's picture is at least `minAlpha` opaque.
inline std::vector<Vec2> opaquePoints(const Sprite* sprite, int minAlpha, float step = 1)
{
    std::vector<Vec2> points;
    const Rect box = worldBox(sprite);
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

namespace screens {

// The desktop program's host: its own screens and its window layouts.
class DesktopHost : public RecordingHost {
public:
    bool isDesktop() const override { return true; }
};

// The opening has ended and a block is in play.
inline bool isPlaying()
{
    const GameState* play = GameStatus::sharedInstance()->play;
    return play && play->playing;
}

inline std::string sizeName(Size s)
{
    std::ostringstream o;
    o << s.width << "x" << s.height;
    return o.str();
}

} // namespace screens
} // namespace pilo::testing
