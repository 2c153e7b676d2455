#pragma once

#include "engine/backend/renderer.h"
#include "engine/damage.h"
#include "engine/geometry.h"

#include <cstdint>
#include <vector>

namespace pilo {

class Texture;

// Collects the quads of one frame, converts world points to target pixels and, at the
// end of the frame, hands consecutive quads that share a texture to the renderer as one
// run. Before that it drops what cannot show: quads outside the target and quads that a
// later opaque rectangle covers whole. Runs of opaque quads (an opaque texture or a
// solid colour, at full alpha) go through drawOpaqueQuads.
//
// The first flush of a frame also finds its damage: the quads that differ from the last
// frame's (moved, turned, another frame or colour, come or gone) mark their old and new
// place. When the renderer kept the last frame and takes the damage, only the damaged
// rectangles are redrawn, each with the quads that reach into it. Comparing what is drawn catches
// every change to the picture, whatever node or property made it.
class RenderQueue {
public:
    void begin(Renderer* renderer, Size worldSize, int targetWidth, int targetHeight);
    // This frame redraws everything (a new scene, a new size, something drawn over the
    // scene that the quads do not show).
    void damageAll() { damageAll_ = true; }
    // Corners in world space, in the order bottom-left, bottom-right, top-right, top-left.
    void addQuad(const Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uv)[4],
                 Color4 color);
    // The quads added from here to the flush are drawn over the scene (the statistics
    // overlay): damaged and drawn like the others, but left out of the counts below.
    void beginTopLayer() { topFrom_ = frame_.size(); }
    void flush();

    Renderer* renderer() const { return renderer_; }
    Size worldSize() const { return worldSize_; }
    int targetWidth() const { return int(width_); }
    int targetHeight() const { return int(height_); }

    // --- retained layers
    // A picture given in target pixels, the whole texture over the rectangle.
    void addPixelQuad(const Texture* texture, const PixelRect& rect, Color4 color);
    // The target pixels this frame's quads so far reach, rounded out and cut to the
    // target; false when there are none.
    bool pixelBounds(PixelRect& out) const;
    // Moves every quad so far by whole pixels (a layer's corner to the origin).
    void shift(int dx, int dy);
    // Draws every quad so far on what the renderer draws on now (an off-screen layer of
    // width x height), with no damage worked out; then starts empty again.
    void flushWhole(int width, int height);
    // The textures of the quads so far, each once.
    template <class F> void forEachTexture(F&& f) const
    {
        const Texture* last = nullptr;
        for (const Entry& e : frame_) {
            if (e.texture && e.texture != last) {
                f(e.texture);
                last = e.texture;
            }
        }
    }

    // The scene's quads and runs handed to the renderer this frame.
    size_t quadsThisFrame() const { return quadsThisFrame_; }
    size_t runsThisFrame() const { return runsThisFrame_; }
    size_t culledThisFrame() const { return culledThisFrame_; }

    // Off by default (it costs a clip per quad): the pixels the drawn quads cover, over
    // the target's pixels. 1 is every pixel drawn once.
    void setMeasuresOverdraw(bool on) { measuresOverdraw_ = on; }
    double overdrawThisFrame() const { return overdraw_; }
    // What the last frame's first flush found changed (whole when it was told to).
    const Damage& damageThisFrame() const { return damage_; }

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Entry {
        const Texture* texture; // never read in the last frame's copy: it may be gone
        uint64_t textureId;
        uint32_t textureVersion;
        Quad quad;
        Box box;
        bool opaque;
        bool culled;
        bool drawn;
    };
    void cull();
    void findDamage();
    void markDamaged(const Entry& e);
    // The frame's quads that reach into the box, in runs.
    void submitWithin(const Box& within);
    void submit(const Texture* texture, bool opaque, bool top, const Quad* quads, size_t count);

    Renderer* renderer_ = nullptr;
    Size worldSize_;
    float sx_ = 1, sy_ = 1, height_ = 0, width_ = 0;
    bool snaps_ = false; // vertex positions cut to whole pixels, as the renderer would
    std::vector<Entry> frame_;
    std::vector<Entry> last_; // the last frame's first flush
    Damage damage_;
    bool damageAll_ = true;
    bool flushedThisFrame_ = false;
    size_t topFrom_ = SIZE_MAX; // the first quad of the top layer
    std::vector<Quad> run_;
    std::vector<Box> occluders_;
    size_t quadsThisFrame_ = 0;
    size_t runsThisFrame_ = 0;
    size_t culledThisFrame_ = 0;
    bool measuresOverdraw_ = false;
    double overdraw_ = 0;
};

// The area of a quad (pixels) inside the w x h target.
double quadAreaInside(const Quad& q, float w, float h);

} // namespace pilo
