/*
 * Turns a frame's quads into renderer calls. Quads gather in frame_ in drawing order, already in
 * target pixels; flush() marks the hidden ones, works out on the first flush what differs from
 * last_, and submits the rest as runs that keep that order. begin() has to come first, since
 * adding quads relies on its scale, target size and snapping. An off-screen layer takes another
 * path, pixelBounds(), shift() and flushWhole(), which leaves the damage and last_ alone.
 */
#include "engine/render_queue.h"

#include "engine/texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace pilo {
namespace {

// How far ahead the damage search looks for a quad again after some came or went; a
// node of more quads than this that comes or goes damages what follows it as well.
constexpr size_t kResyncWindow = 32;

// Snapped corners sit this far into their pixel, not on its edge: the pixels they cover
// are the same, but pixel centres then never fall exactly on a texel's edge at the usual
// scales (1/8 past the corner times 3/4, 1, 5/4, 3/2 or 2 texels a pixel is never whole),
// where the nearest texel would be picked by rounding noise, differently in each piece.
constexpr float kSnapPhase = 0.375f;

// More occluders find little more (a screen has a background and a panel or two) and
// make the test slower.
constexpr size_t kMaxOccluders = 4;

// Compares exactly, without tolerance. The first case is an upright or mirrored quad, the second
// one turned by a quarter, where bottom-left and bottom-right share x instead of y. Such a quad
// fills its bounding box, which cull() and markDamaged() rely on.
bool isAxisAligned(const Quad& q)
{
    const Vertex *bl = &q.v[0], *br = &q.v[1], *tr = &q.v[2], *tl = &q.v[3];
    return (bl->y == br->y && tl->y == tr->y && bl->x == tl->x && br->x == tr->x) ||
           (bl->x == br->x && tl->x == tr->x && bl->y == tl->y && br->y == tr->y);
}

} // namespace

void RenderQueue::begin(Renderer* renderer, Size worldSize, int targetWidth, int targetHeight)
{
    renderer_ = renderer;
    worldSize_ = worldSize;
    // A world of zero width or height gets scale 1, so there is no division by zero. A 480 wide
    // world on a 960 wide target gives sx_ = 2.
    sx_ = worldSize.width > 0 ? float(targetWidth) / worldSize.width : 1;
    sy_ = worldSize.height > 0 ? float(targetHeight) / worldSize.height : 1;
    height_ = float(targetHeight);
    width_ = float(targetWidth);
    snaps_ = renderer && renderer->snapsToPixels();
    frame_.clear();
    flushedThisFrame_ = false;
    topFrom_ = SIZE_MAX;
    quadsThisFrame_ = 0;
    runsThisFrame_ = 0;
    culledThisFrame_ = 0;
    overdraw_ = 0;
}

void RenderQueue::addQuad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uv)[4],
                          Color4 color)
{
    if (color.a == 0) {
        return;
    }
    Entry& e = frame_.emplace_back();
    e.texture = texture;
    e.textureId = texture ? texture->id() : 0;
    e.textureVersion = texture ? texture->version() : 0;
    e.opaque = color.a == 255 && (!texture || texture->isOpaque());
    e.culled = false;
    e.drawn = false;
    for (int i = 0; i < 4; ++i) {
        // World y grows upward and target y downward, hence the subtraction. With scale 2 and a
        // target 640 high, world (10, 20) becomes (20, 600), or (20.375, 600.375) when snapping.
        e.quad.v[i] = {corners[i].x * sx_, height_ - corners[i].y * sy_, uv[i].x, uv[i].y, color};
        if (snaps_) {
            e.quad.v[i].x = std::floor(e.quad.v[i].x) + kSnapPhase;
            e.quad.v[i].y = std::floor(e.quad.v[i].y) + kSnapPhase;
        }
    }
    Box& b = e.box;
    b = {e.quad.v[0].x, e.quad.v[0].y, e.quad.v[0].x, e.quad.v[0].y};
    for (const Vertex& v : e.quad.v) {
        b.x0 = std::min(b.x0, v.x);
        b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x);
        b.y1 = std::max(b.y1, v.y);
    }
}

void RenderQueue::addPixelQuad(const Texture* texture, const PixelRect& rect, Color4 color)
{
    if (color.a == 0 || rect.x1 <= rect.x0 || rect.y1 <= rect.y0) {
        return;
    }
    Entry& e = frame_.emplace_back();
    e.texture = texture;
    e.textureId = texture ? texture->id() : 0;
    e.textureVersion = texture ? texture->version() : 0;
    e.opaque = color.a == 255 && (!texture || texture->isOpaque());
    e.culled = false;
    e.drawn = false;
    const float phase = snaps_ ? kSnapPhase : 0;
    const float x0 = float(rect.x0) + phase, x1 = float(rect.x1) + phase;
    const float y0 = float(rect.y0) + phase, y1 = float(rect.y1) + phase;
    // Rectangle y already runs downward: the bottom corners take y1 with texture v 1, the top ones
    // y0 with v 0.
    e.quad.v[0] = {x0, y1, 0, 1, color};
    e.quad.v[1] = {x1, y1, 1, 1, color};
    e.quad.v[2] = {x1, y0, 1, 0, color};
    e.quad.v[3] = {x0, y0, 0, 0, color};
    e.box = {x0, y0, x1, y1};
}

bool RenderQueue::pixelBounds(PixelRect& out) const
{
    bool any = false;
    Box all{};
    for (const Entry& e : frame_) {
        if (!any) {
            all = e.box;
            any = true;
            continue;
        }
        all.x0 = std::min(all.x0, e.box.x0);
        all.y0 = std::min(all.y0, e.box.y0);
        all.x1 = std::max(all.x1, e.box.x1);
        all.y1 = std::max(all.y1, e.box.y1);
    }
    if (!any) {
        return false;
    }
    out = {std::max(0, int(std::floor(all.x0))), std::max(0, int(std::floor(all.y0))),
           std::min(int(width_), int(std::ceil(all.x1))),
           std::min(int(height_), int(std::ceil(all.y1)))};
    return out.x0 < out.x1 && out.y0 < out.y1;
}

void RenderQueue::shift(int dx, int dy)
{
    // Whole-pixel steps leave the snapping phase of the corners as it was. The boxes move along
    // because cull() and submitWithin() test them.
    const float fx = float(dx), fy = float(dy);
    for (Entry& e : frame_) {
        for (Vertex& v : e.quad.v) {
            v.x += fx;
            v.y += fy;
        }
        e.box = {e.box.x0 + fx, e.box.y0 + fy, e.box.x1 + fx, e.box.y1 + fy};
    }
}

void RenderQueue::flushWhole(int width, int height)
{
    // From here the target size is the layer's, which cull() cuts against; begin() sets it again
    // for the next frame.
    width_ = float(width);
    height_ = float(height);
    cull();
    submitWithin({-1e30f, -1e30f, 1e30f, 1e30f});
    if (renderer_ && renderer_->keepsTextureCopies()) {
        for (const Entry& e : frame_) {
            if (e.texture && e.drawn) {
                e.texture->releasePixels();
            }
        }
    }
    frame_.clear();
}

// Marks quads that lie outside the target or wholly behind one later opaque rectangle. Two
// occluders that cover a quad only together do not hide it, and a translucent or tilted quad never
// becomes an occluder, though it can be hidden.
void RenderQueue::cull()
{
    occluders_.clear();
    // Back to front of the drawing order: what is drawn later hides what came before.
    for (size_t i = frame_.size(); i-- > 0;) {
        Entry& e = frame_[i];
        const Box& b = e.box;
        // Only the part inside the target counts: a quad from -50 to 100 is hidden by an occluder
        // from 0 to 100, since its first 50 pixels never show.
        const Box seen{std::max(b.x0, 0.0f), std::max(b.y0, 0.0f), std::min(b.x1, width_),
                       std::min(b.y1, height_)};
        if (seen.x0 >= seen.x1 || seen.y0 >= seen.y1) {
            e.culled = true;
            continue;
        }
        const bool covered = std::any_of(occluders_.begin(), occluders_.end(), [&](const Box& o) {
            return o.x0 <= seen.x0 && o.y0 <= seen.y0 && o.x1 >= seen.x1 && o.y1 >= seen.y1;
        });
        if (covered) {
            e.culled = true;
            continue;
        }
        if (e.opaque && isAxisAligned(e.quad)) {
            const auto area = [](const Box& o) { return (o.x1 - o.x0) * (o.y1 - o.y0); };
            if (occluders_.size() < kMaxOccluders) {
                occluders_.push_back(seen);
            } else {
                // With the list full, a larger rectangle takes the place of the smallest, as it is
                // likelier to cover something.
                auto smallest =
                    std::min_element(occluders_.begin(), occluders_.end(),
                                     [&](const Box& l, const Box& r) { return area(l) < area(r); });
                if (area(*smallest) < area(seen)) {
                    *smallest = seen;
                }
            }
        }
    }
}

void RenderQueue::markDamaged(const Entry& e)
{
    if (isAxisAligned(e.quad)) {
        damage_.add(e.box.x0, e.box.y0, e.box.x1, e.box.y1);
    } else {
        damage_.add(e.quad); // a turned picture: its outline, not its upright box
    }
}

// Walks this frame and the last in step and marks what has no equal partner. Example: last A B C
// D, now A C D. A matches; C differs from B but turns up one step ahead in last_, so only B is
// marked and the walk goes on with C and D. Without a match in the window the pair counts as one
// changed quad, and its old and new place are marked.
void RenderQueue::findDamage()
{
    damage_.reset(int(width_), int(height_));
    if (damageAll_) {
        damage_.addAll();
        return;
    }
    // Goes by texture id and version, since the pointer in last_ may dangle. The quad is compared
    // byte by byte, so position, texture coordinates and colour are all covered.
    const auto same = [](const Entry& a, const Entry& b) {
        return a.textureId == b.textureId && a.textureVersion == b.textureVersion &&
               a.opaque == b.opaque && std::memcmp(&a.quad, &b.quad, sizeof(Quad)) == 0;
    };
    size_t i = 0, j = 0; // this frame's, the last frame's
    const size_t n = frame_.size(), m = last_.size();
    while (i < n && j < m && !damage_.whole()) {
        if (same(frame_[i], last_[j])) {
            ++i;
            ++j;
            continue;
        }
        // Quads that went (the last frame's run up to a match) or came (this frame's).
        size_t gone = 0, came = 0;
        for (size_t k = 1; k <= kResyncWindow && !gone && !came; ++k) {
            if (j + k < m && same(frame_[i], last_[j + k])) {
                gone = k;
            } else if (i + k < n && same(frame_[i + k], last_[j])) {
                came = k;
            }
        }
        if (gone) {
            for (; gone > 0; --gone) {
                markDamaged(last_[j++]);
            }
        } else if (came) {
            for (; came > 0; --came) {
                markDamaged(frame_[i++]);
            }
        } else {
            markDamaged(frame_[i++]);
            markDamaged(last_[j++]);
        }
    }
    for (; i < n && !damage_.whole(); ++i) {
        markDamaged(frame_[i]);
    }
    for (; j < m && !damage_.whole(); ++j) {
        markDamaged(last_[j]);
    }
    damage_.finish();
}

// A quad that reaches into several damaged rectangles is submitted once for each, and counted each
// time. Touching the edge alone is not enough. Skipped quads do not end a run: with A, a culled B
// and A again, both A quads go out together.
void RenderQueue::submitWithin(const Box& within)
{
    run_.clear();
    const Texture* texture = nullptr;
    bool opaque = false;
    bool top = false;
    for (size_t i = 0; i < frame_.size(); ++i) {
        Entry& e = frame_[i];
        if (e.culled || !(e.box.x0 < within.x1 && within.x0 < e.box.x1 && e.box.y0 < within.y1 &&
                          within.y0 < e.box.y1)) {
            continue;
        }
        const bool inTop = i >= topFrom_;
        // Only neighbours are joined, never sorted by texture, because a later quad has to be
        // painted over an earlier one.
        if (!run_.empty() && (e.texture != texture || e.opaque != opaque || inTop != top)) {
            submit(texture, opaque, top, run_.data(), run_.size());
            run_.clear();
        }
        texture = e.texture;
        opaque = e.opaque;
        top = inTop;
        run_.push_back(e.quad);
        e.drawn = true;
    }
    if (!run_.empty()) {
        submit(texture, opaque, top, run_.data(), run_.size());
    }
    run_.clear();
}

void RenderQueue::flush()
{
    cull();
    const bool first = !flushedThisFrame_;
    flushedThisFrame_ = true;
    for (const Entry& e : frame_) {
        if (e.culled) {
            ++culledThisFrame_;
        } else if (measuresOverdraw_) {
            overdraw_ += quadAreaInside(e.quad, width_, height_);
        }
    }
    const Box everything{-1e30f, -1e30f, 1e30f, 1e30f};
    if (first) {
        if (renderer_ && renderer_->wantsDamage()) {
            findDamage();
        } else {
            // Nobody redraws by damage: the frame is whole, and no comparison is made.
            damage_.reset(int(width_), int(height_));
            damage_.addAll();
            damage_.finish();
        }
        // damageAll() asks for a single frame, so the request ends here.
        damageAll_ = false;
        if (renderer_ && renderer_->redrawsOnlyDamage(damage_)) {
            for (const PixelRect& r : damage_) {
                renderer_->redrawRegion(r);
                submitWithin({float(r.x0), float(r.y0), float(r.x1), float(r.y1)});
            }
        } else {
            submitWithin(everything);
        }
    } else {
        // Drawn over what the first flush left; the frame was whole then.
        submitWithin(everything);
    }
    if (renderer_ && renderer_->keepsTextureCopies()) {
        // Uploaded by now: the backend's copy is what draws from here on.
        for (const Entry& e : frame_) {
            // Quads that were culled or lay outside the damage were not handed over, so they give
            // no reason to release their texture.
            if (e.texture && e.drawn) {
                e.texture->releasePixels();
            }
        }
    }
    if (first) {
        // Only the first flush is kept for the next comparison, culled quads included. The swap
        // leaves the older entries in frame_, which the clear below removes.
        frame_.swap(last_); // both keep their room, so steady frames allocate nothing
    }
    frame_.clear();
    topFrom_ = SIZE_MAX;
    if (measuresOverdraw_ && width_ > 0 && height_ > 0) {
        overdraw_ /= double(width_) * double(height_);
    }
}

void RenderQueue::submit(const Texture* texture, bool opaque, bool top, const Quad* quads,
                         size_t count)
{
    // Counted before looking for a renderer, so the statistics work without one.
    if (!top) {
        quadsThisFrame_ += count;
        ++runsThisFrame_;
    }
    if (!renderer_) {
        return;
    }
    if (opaque) {
        renderer_->drawOpaqueQuads(texture, quads, count);
    } else {
        renderer_->drawQuads(texture, quads, count);
    }
}

double quadAreaInside(const Quad& q, float w, float h)
{
    // The quad's outline clipped to each edge of the target in turn; then its area.
    std::array<Vec2, 12> a{}, b{};
    size_t n = 4;
    for (size_t i = 0; i < 4; ++i) {
        a[i] = {q.v[i].x, q.v[i].y};
    }
    // Keeps the corners inside one edge and adds a point where the outline crosses it. cross runs
    // only when the two ends lie on different sides, so atX and atY never divide by zero.
    const auto clip = [&](auto inside, auto cross) {
        size_t m = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec2 p = a[i], r = a[(i + 1) % n];
            const bool pin = inside(p), rin = inside(r);
            if (pin) {
                b[m++] = p;
            }
            if (pin != rin && m < b.size()) {
                b[m++] = cross(p, r);
            }
        }
        n = m;
        a = b;
    };
    const auto atX = [](Vec2 p, Vec2 r, float x) {
        const float t = (x - p.x) / (r.x - p.x);
        return Vec2{x, p.y + t * (r.y - p.y)};
    };
    const auto atY = [](Vec2 p, Vec2 r, float y) {
        const float t = (y - p.y) / (r.y - p.y);
        return Vec2{p.x + t * (r.x - p.x), y};
    };
    clip([](Vec2 p) { return p.x >= 0; }, [&](Vec2 p, Vec2 r) { return atX(p, r, 0); });
    clip([&](Vec2 p) { return p.x <= w; }, [&](Vec2 p, Vec2 r) { return atX(p, r, w); });
    clip([](Vec2 p) { return p.y >= 0; }, [&](Vec2 p, Vec2 r) { return atY(p, r, 0); });
    clip([&](Vec2 p) { return p.y <= h; }, [&](Vec2 p, Vec2 r) { return atY(p, r, h); });
    double twice = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = a[i], r = a[(i + 1) % n];
        // Adds up twice the signed area, whose sign depends on the corner order and is dropped
        // below. A quad from (-10, 0) to (10, 20) on a large target is clipped to 10 by 20, so
        // twice is 400 in size and the result 200. With nothing left inside, n is 0 and so is the
        // result.
        twice += double(p.x) * double(r.y) - double(r.x) * double(p.y);
    }
    return twice < 0 ? -twice / 2 : twice / 2;
}

} // namespace pilo
