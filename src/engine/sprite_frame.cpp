/*
 * Builds a frame whose values stay fixed after create, which returns null without a texture and
 * treats an original width of zero or less as untrimmed.
 */
#include "engine/sprite_frame.h"

namespace pilo {

Ref<SpriteFrame> SpriteFrame::create(Ref<Texture> texture, Rect rect, bool rotated, Vec2 offset,
                                     Size originalSize)
{
    if (!texture) {
        return nullptr;
    }
    Ref<SpriteFrame> f(new SpriteFrame);
    f->texture_ = std::move(texture);
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = (originalSize.width > 0) ? originalSize : rect.size;
    return f;
}

} // namespace pilo
