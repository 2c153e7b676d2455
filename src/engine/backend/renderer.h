#pragma once

#include "engine/geometry.h"

#include <cstdint>
#include <vector>

namespace pilo {

class Damage;
class Texture;

// A corner of a textured quad, in render-target pixels with the origin at the top
// left. Colour is straight (not premultiplied) and already includes opacity.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color4 color;
};

// Corners in order: bottom-left, bottom-right, top-right, top-left of the picture;
// drawn as the triangles (0, 1, 2) and (0, 2, 3).
struct Quad {
    Vertex v[4];
};

// Render-target pixels, origin top left; x1 and y1 are one past the last pixel.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// A picture's rows at its full size, for a backend that keeps a smaller copy of it: each
// row is asked for once, top first, so the whole picture need never be in memory.
class PictureRows {
public:
    virtual ~PictureRows() = default;
    // Row y, the texture's width in RGBA as the texture stores it; null when the picture
    // does not decode that far.
    virtual const uint8_t* row(int y) = 0;
};

// The drawing seam. The engine hands over whole runs of quads that share a texture;
// a null texture means a solid colour.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(int targetWidth, int targetHeight, Color4 clear) = 0;
    virtual void drawQuads(const Texture* texture, const Quad* quads, size_t count) = 0;
    // A run whose every pixel hides what is under it: the texture is fully opaque (or
    // null, a solid colour) and every corner colour has alpha 255. A renderer may draw
    // it without blending; by default it blends like any other run. Straight and
    // premultiplied colour are the same at full alpha, so either path gives the same
    // pixels.
    virtual void drawOpaqueQuads(const Texture* texture, const Quad* quads, size_t count)
    {
        drawQuads(texture, quads, count);
    }
    virtual void endFrame() = 0;

    // Whether the engine should work out each frame's damage for redrawsOnlyDamage: only a
    // renderer that keeps its last frame can use it, so the others save the comparison.
    virtual bool wantsDamage() const { return false; }
    // Called once a frame, before its first quad, with what changed since the last
    // frame. True when the renderer still holds an earlier frame and redraws only the
    // damage: every part to redraw then comes through redrawRegion. A renderer whose
    // target holds a frame older than the last adds to the damage what changed since
    // (finished again). False (the default): the whole frame is drawn, on a target
    // cleared by now.
    virtual bool redrawsOnlyDamage(Damage& /*damage*/) { return false; }
    // Only after redrawsOnlyDamage said true: clears the rectangle to the frame's clear
    // colour, and what is drawn from here to the next call (or the frame's end) lands
    // only inside it.
    virtual void redrawRegion(const PixelRect& /*rect*/) {}
    // True when the renderer cuts this frame's vertex positions to whole pixels anyway:
    // the engine then does it first, so that a motion too small to show damages nothing.
    virtual bool snapsToPixels() const { return false; }
    // The scale most pictures are drawn at: the screen's fit of its design, in pixels per
    // texel. A renderer that samples the nearest texel may keep textures at that size.
    virtual void setPictureScale(float /*scale*/) {}

    // Off-screen target of the given size; drawing goes there until endOffscreen, which
    // returns its RGBA pixels, top row first. Used for render-to-texture read-back.
    virtual void beginOffscreen(int width, int height) = 0;
    virtual std::vector<uint8_t> endOffscreen() = 0;

    // The last finished frame, RGBA top row first; empty when the backend keeps no pixels.
    virtual std::vector<uint8_t> readFramePixels(int& width, int& height) = 0;

    // A texture is gone; drop any copy the backend keeps of it.
    virtual void forgetTexture(uint64_t textureId) = 0;

    // True when a texture drawn once is copied into the backend (GPU memory, a surface of
    // its own): the engine then drops the texture's CPU pixels after the frame, and reads
    // them again from their file only when someone needs them, such as this backend
    // uploading anew after its context was lost (Texture::pixels() does that on demand).
    virtual bool keepsTextureCopies() const { return false; }
    // Makes the backend's copy of a texture now, before its first draw; true when it did,
    // and the engine may then drop the CPU copy at once. By default it waits for the draw.
    virtual bool prepareTexture(const Texture& /*texture*/) { return false; }
    // Whether it keeps pictures smaller than they are (a software window drawing large
    // pictures below their size), and so can make its copy from a picture's rows.
    virtual bool keepsSmallerCopies() const { return false; }
    // Makes the backend's copy of a texture that holds no pixels of its own from the
    // picture's rows; false when a row did not come (nothing is kept then).
    virtual bool prepareTextureFromRows(const Texture& /*texture*/, PictureRows& /*rows*/)
    {
        return false;
    }
    // Bytes of the texture copies the backend holds (in memory or on the GPU).
    virtual size_t textureBytes() const { return 0; }
};

} // namespace pilo
