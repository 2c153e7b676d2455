/*
 * Turns a rectangle of a texture, or a frame of a sheet, into one quad for the render queue. The
 * factories that take a picture go through setTextureRect or setDisplayFrame, which set rectangle,
 * rotation, content size and trim origin together. quadFor derives node-space corners and texture
 * coordinates from that shared state, and draw moves the corners to world space before queueing
 * them. A picture that cannot be found makes its factory return null rather than an empty sprite.
 */
#include "engine/sprite.h"

#include "engine/log.h"
#include "engine/render_queue.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

namespace pilo {

Ref<Sprite> Sprite::create()
{
    Ref<Sprite> s(new Sprite);
    s->setAnchorPoint({0.5f, 0.5f});
    return s;
}

Ref<Sprite> Sprite::create(const std::string& imageFile)
{
    Texture* t = TextureCache::instance().addImage(imageFile);
    if (!t) {
        return nullptr;
    }
    return createWithTexture(t);
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& texture)
{
    if (!texture) {
        return nullptr;
    }
    return createWithTexture(texture,
                             {0, 0, float(texture->pixelsWide()), float(texture->pixelsHigh())});
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& texture, Rect rectInPixels)
{
    if (!texture) {
        return nullptr;
    }
    Ref<Sprite> s = create();
    s->texture_ = texture;
    s->setTextureRect(rectInPixels);
    return s;
}

Ref<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        return nullptr;
    }
    Ref<Sprite> s = create();
    s->setDisplayFrame(frame);
    return s;
}

Ref<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    auto& frames = SpriteFrameCache::instance();
    SpriteFrame* f = frames.spriteFrameByName(frameName);
    if (!f) {
        if (frames.firstReportOfMissing(frameName)) {
            PILO_LOGW("sprite", "no sprite frame named '%s'", frameName.c_str());
        }
        return nullptr;
    }
    return createWithSpriteFrame(f);
}

void Sprite::setTexture(Texture* texture)
{
    texture_ = texture;
    // Without this reset displayFrame() would go on naming a frame that is no longer shown. A null
    // texture leaves the old rectangle in place, but draw then stops at its texture check.
    frame_.reset();
    noteChange();
    if (texture) {
        setTextureRect({0, 0, float(texture->pixelsWide()), float(texture->pixelsHigh())});
    }
}

void Sprite::setTextureRect(Rect rectInPixels, bool rotated, Size untrimmed)
{
    rect_ = rectInPixels;
    rotated_ = rotated;
    noteChange();
    // A width of zero or less means nothing was trimmed, so the content is the rectangle itself
    // and the trim origin is zero. A 60 x 40 rectangle cut from a 100 x 80 picture is centred at
    // (20, 20).
    const Size content = untrimmed.width > 0 ? untrimmed : rectInPixels.size;
    trimOrigin_ = {(content.width - rect_.size.width) / 2,
                   (content.height - rect_.size.height) / 2};
    setContentSize(content);
}

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    if (!frame) {
        return;
    }
    frame_ = frame;
    texture_ = frame->texture();
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize());
    // Must follow setTextureRect, which overwrites the trim origin with the centred position. In
    // the 100 x 80 example an offset of (5, -3) moves it from (20, 20) to (25, 17).
    trimOrigin_ = trimOrigin_ + frame->offset();
}

void Sprite::quadFor(float fx0, float fy0, float fx1, float fy1, Vec2 (&corners)[4],
                     Vec2 (&uv)[4]) const
{
    const float w = rect_.size.width, h = rect_.size.height;
    const float x0 = trimOrigin_.x + fx0 * w, x1 = trimOrigin_.x + fx1 * w;
    const float y0 = trimOrigin_.y + fy0 * h, y1 = trimOrigin_.y + fy1 * h;
    corners[0] = {x0, y0};
    corners[1] = {x1, y0};
    corners[2] = {x1, y1};
    corners[3] = {x0, y1};

    // The divisor of 1 only avoids reading a null texture; the coordinates are then left in
    // pixels.
    const float tw = texture_ ? float(texture_->pixelsWide()) : 1;
    const float th = texture_ ? float(texture_->pixelsHigh()) : 1;
    const float rx = rect_.origin.x, ry = rect_.origin.y;
    // Picture fractions with a top-left origin, as textures are stored.
    const float px[4] = {fx0, fx1, fx1, fx0};
    // Flips the vertical fraction: fy0 = 0, the bottom edge, becomes 1, the last row of the
    // picture.
    const float py[4] = {1 - fy0, 1 - fy0, 1 - fy1, 1 - fy1};
    for (int i = 0; i < 4; ++i) {
        // Rotated example: a 40 x 20 picture stored at (10, 0) takes its top-left from (30, 0),
        // its top-right from (30, 40) and its bottom-left from (10, 0), before the division by
        // texture size.
        if (!rotated_) {
            uv[i] = {(rx + px[i] * w) / tw, (ry + py[i] * h) / th};
        } else {
            // Stored turned a quarter clockwise: picture (x, y) sits at (h - y, x).
            uv[i] = {(rx + (1 - py[i]) * h) / tw, (ry + px[i] * w) / th};
        }
    }
}

void Sprite::draw(RenderQueue& queue, const Affine& toWorld)
{
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) {
        return;
    }
    Vec2 corners[4], uv[4];
    quadFor(0, 0, 1, 1, corners, uv);
    for (auto& c : corners) {
        c = toWorld.apply(c);
    }
    queue.addQuad(texture_, corners, uv, vertexColor(color(), opacity()));
}

Ref<SpriteBatchNode> SpriteBatchNode::create(const std::string& imageFile)
{
    Texture* t = TextureCache::instance().addImage(imageFile);
    if (!t) {
        return nullptr;
    }
    Ref<SpriteBatchNode> b(new SpriteBatchNode);
    b->texture_ = t;
    return b;
}

} // namespace pilo
