#pragma once

#include "engine/geometry.h"
#include "engine/object.h"
#include "engine/texture.h"

namespace pilo {

// A named picture inside a texture. rect is in texture pixels with the origin at the
// texture's top-left corner, and its size is the picture as displayed; a rotated frame
// is stored turned a quarter clockwise, so it covers rect.height x rect.width pixels.
// offset and originalSize describe trimmed transparent margins, as in the sheet file.
class SpriteFrame : public Object {
public:
    static Ref<SpriteFrame> create(Ref<Texture> texture, Rect rect, bool rotated = false,
                                   Vec2 offset = {}, Size originalSize = {});

    Texture* texture() const { return texture_; }
    Rect rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    Ref<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace pilo
