#pragma once

#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

#include <string>

namespace pilo {

// A picture: a texture rectangle or a sheet frame. An empty sprite draws nothing and
// only holds children (its content size may be set).
class Sprite : public Node {
public:
    static Ref<Sprite> create();
    static Ref<Sprite> create(const std::string& imageFile); // null when it does not load
    static Ref<Sprite> createWithTexture(const Ref<Texture>& texture);
    static Ref<Sprite> createWithTexture(const Ref<Texture>& texture, Rect rectInPixels);
    static Ref<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static Ref<Sprite> createWithSpriteFrameName(const std::string& frameName);

    Texture* texture() const { return texture_; }
    void setTexture(Texture* texture); // shows the whole texture
    void setTextureRect(Rect rectInPixels, bool rotated = false, Size untrimmed = {});
    Rect textureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return frame_; }

    void draw(RenderQueue& queue, const Affine& toWorld) override;

    static Color4 vertexColor(Color3 c, uint8_t opacity) { return {c.r, c.g, c.b, opacity}; }

protected:
    Sprite() = default;
    // Quad corners in node space and texture coordinates for a sub-rectangle of the
    // picture given in fractions (0..1) of its width and height, bottom-left origin.
    void quadFor(float fx0, float fy0, float fx1, float fy1, Vec2 (&corners)[4],
                 Vec2 (&uv)[4]) const;

private:
    Ref<Texture> texture_;
    Ref<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 trimOrigin_; // where the trimmed rectangle sits inside the content size
};

// Holds a texture for others to build sprites from; draws its children like a node.
class SpriteBatchNode : public Node {
public:
    static Ref<SpriteBatchNode> create(const std::string& imageFile);
    Texture* texture() const { return texture_; }

private:
    Ref<Texture> texture_;
};

} // namespace pilo
