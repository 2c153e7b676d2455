#include "common/screen.h"

#include <algorithm>
#include <array>

namespace pilo {
namespace {

constexpr int kLetterboxTag = 0x4c42;
// How deep into the picture a bar looks, and how far along its edge it smooths, in
// pixels: a cloud or a dot at the edge must not turn into a hard streak.
constexpr int kEdgeDepth = 16;
constexpr int kEdgeBlur = 16;

// Where a band of the window lies beside the background, across one axis: below it
// (0), over it (1) or above it (2), in the background parent's units.
struct Band {
    int side;
    float from, to;
};

// The pixels of the picture a bar shows: one column (side bars), one row (bars above and
// below) or one pixel (corners), each the mean of the picture's pixels near that edge.
Ref<Texture> edgeTexture(const Texture& picture, Rect r, int sideX, int sideY)
{
    const int x0 = int(r.origin.x), y0 = int(r.origin.y);
    const int w = std::max(1, int(r.size.width)), h = std::max(1, int(r.size.height));
    const int ow = sideX == 1 ? w : 1, oh = sideY == 1 ? h : 1;
    // The source window of output texel (o) across one axis: the edge's depth, or a run
    // around the texel along the edge.
    const auto span = [](int side, int o, int size) {
        if (side == 0) {
            return std::pair{0, std::min(size, kEdgeDepth)};
        }
        if (side == 2) {
            return std::pair{std::max(0, size - kEdgeDepth), size};
        }
        return std::pair{std::max(0, o - kEdgeBlur), std::min(size, o + kEdgeBlur + 1)};
    };
    const auto& src = picture.pixels();
    const int stride = picture.pixelsWide();
    std::vector<uint8_t> out(size_t(ow) * size_t(oh) * 4);
    for (int oy = 0; oy < oh; ++oy) {
        // Texture rows run top down: the band below the picture takes its last rows.
        const auto [ya, yb] = span(2 - sideY, oy, h);
        for (int ox = 0; ox < ow; ++ox) {
            const auto [xa, xb] = span(sideX, ox, w);
            std::array<uint32_t, 4> sum{};
            for (int y = ya; y < yb; ++y) {
                const uint8_t* row = &src[(size_t(y0 + y) * size_t(stride) + size_t(x0)) * 4];
                for (int x = xa; x < xb; ++x) {
                    for (int k = 0; k < 4; ++k) {
                        sum[size_t(k)] += row[size_t(x) * 4 + size_t(k)];
                    }
                }
            }
            const uint32_t n = uint32_t((yb - ya) * (xb - xa));
            for (int k = 0; k < 4; ++k) {
                out[(size_t(oy) * size_t(ow) + size_t(ox)) * 4 + size_t(k)] =
                    uint8_t(sum[size_t(k)] / n);
            }
        }
    }
    return Texture::create(ow, oh, std::move(out), picture.hasPremultipliedAlpha());
}

} // namespace

void Screen::fillLetterbox()
{
    Node* parent = bgSprite ? bgSprite->parent() : nullptr;
    if (!parent) {
        return;
    }
    parent->removeChildByTag(kLetterboxTag, true);
    Texture* picture = bgSprite->texture();
    const Rect r = bgSprite->textureRect();
    if (!picture || bgSprite->displayFrame() || r.origin.x < 0 || r.origin.y < 0 ||
        r.origin.x + r.size.width > float(picture->pixelsWide()) ||
        r.origin.y + r.size.height > float(picture->pixelsHigh())) {
        return; // a sheet's frame may be rotated or trimmed; backgrounds are whole pictures
    }
    const Rect bg = bgSprite->boundingBox();
    const Vec2 lo = parent->convertToNodeSpace(convertToWorldSpace({0, 0}));
    const Vec2 hi = parent->convertToNodeSpace(
        convertToWorldSpace({geometry_.screenSize.width, geometry_.screenSize.height}));
    const std::array<Band, 3> across{
        {{0, lo.x, bg.minX()}, {1, bg.minX(), bg.maxX()}, {2, bg.maxX(), hi.x}}};
    const std::array<Band, 3> up{
        {{0, lo.y, bg.minY()}, {1, bg.minY(), bg.maxY()}, {2, bg.maxY(), hi.y}}};

    const auto needed = [](const Band& x, const Band& y) {
        return !(x.side == 1 && y.side == 1) && x.to - x.from >= 0.5f && y.to - y.from >= 0.5f;
    };
    bool any = false;
    for (const Band& x : across) {
        for (const Band& y : up) {
            any = any || needed(x, y);
        }
    }
    // The picture's pixels are read only for bars there are: a background that covers
    // the window leaves them with the renderer, not in memory a second time.
    if (!any || picture->pixels().size() <
                    size_t(picture->pixelsWide()) * size_t(picture->pixelsHigh()) * 4) {
        return;
    }
    auto bars = Node::create();
    for (const Band& x : across) {
        for (const Band& y : up) {
            const float w = x.to - x.from, h = y.to - y.from;
            if (!needed(x, y)) {
                continue;
            }
            auto bar = Sprite::createWithTexture(edgeTexture(*picture, r, x.side, y.side));
            bar->setAnchorPoint({0, 0});
            bar->setPosition(x.from, y.from);
            bar->setScaleX(w / bar->contentSize().width);
            bar->setScaleY(h / bar->contentSize().height);
            bars->addChild(bar);
        }
    }
    if (!bars->children().empty()) {
        parent->addChild(bars, -1, kLetterboxTag);
    }
}

} // namespace pilo
