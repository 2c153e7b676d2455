#pragma once

#include "engine/backend/gles/gles_texture_cache.h"
#include "engine/backend/renderer.h"
#include "engine/damage.h"

#include <GLES2/gl2.h>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pilo {

// The Renderer seam on OpenGL ES 2.0, in whatever context is current on the calling
// thread when it is made. Every GL name it holds belongs to that context.
class GlesRenderer : public Renderer {
public:
    struct Options {
        // Frames go into a framebuffer object of the frame's own size instead of the
        // framebuffer bound at beginFrame (headless runs on a surfaceless context).
        bool ownFrameTarget = false;
        // Frames that change little are drawn into a framebuffer object that lives from
        // frame to frame and copied onto the bound framebuffer at the end of each, so
        // that they redraw only what changed; the others are drawn on it directly. For a window; a
        // surface whose owner draws on it between frames or that swaps every frame needs no copy of
        // its own.
        bool keepsFrame = false;
        // The window's back buffer outlives a swap: called before each frame's first drawing,
        // it tells how many presents ago the frame the buffer holds was presented (1: the
        // last one), 0 when it holds nothing known. Frames then redraw only what changed
        // since that one, on the window itself, with no kept frame and no copy.
        std::function<int()> backBufferAge;
        // Pixel size of the bound framebuffer; the frame is stretched over it. Without
        // it the framebuffer is taken to be the frame's size.
        std::function<void(int& width, int& height)> drawableSize;
        // Shows the finished frame (swaps the window's buffers).
        std::function<void()> present;
        bool keepFramePixels = false;
    };

    // Null, after one log line, when no context is current or the shaders fail.
    static std::unique_ptr<GlesRenderer> create(Options options);
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // The context these names lived in is gone (the host made a new one): drop every
    // name without a GL call, and draw nothing from now on.
    void abandonContext();
    // Whether the context current on this thread holds this renderer's objects: the same
    // context, or one sharing its objects. Names alone do not tell (a new context may
    // have made the same numbers, and a context's handle may be reused after it is
    // gone), so the objects are checked for what they are.
    bool isCurrentContextItsOwn() const;

    // Read back each finished frame (readFramePixels); costs a GPU stall per frame.
    void setKeepFramePixels(bool keep)
    {
        options_.keepFramePixels = keep || options_.ownFrameTarget;
    }

    void beginFrame(int targetWidth, int targetHeight, Color4 clear) override;
    void drawQuads(const Texture* texture, const Quad* quads, size_t count) override;
    void drawOpaqueQuads(const Texture* texture, const Quad* quads, size_t count) override;
    void endFrame() override;
    bool wantsDamage() const override
    {
        return options_.keepsFrame || options_.ownFrameTarget || bool(options_.backBufferAge);
    }
    bool redrawsOnlyDamage(Damage& damage) override;
    void redrawRegion(const PixelRect& rect) override;
    void beginOffscreen(int width, int height) override;
    std::vector<uint8_t> endOffscreen() override;
    std::vector<uint8_t> readFramePixels(int& width, int& height) override;
    void forgetTexture(uint64_t textureId) override;
    // The GPU holds every uploaded texture; after a context loss they come again from
    // Texture::pixels(), which reads a dropped copy back from its file.
    bool keepsTextureCopies() const override { return true; }
    size_t textureBytes() const override;

    size_t cachedTextureCount() const { return textures_ ? textures_->size() : 0; }
    unsigned long textureUploads() const { return textures_ ? textures_->uploads() : 0; }
    unsigned long drawCalls() const { return drawCalls_; }
    // Frames that redrew only their damage (and some) over the kept frame or the window's
    // own; not those that presented nothing.
    unsigned long partialFrames() const { return partialFrames_; }

private:
    explicit GlesRenderer(Options options) : options_(std::move(options)) {}
    bool setUp();
    void releaseNames();
    void useProjection(int width, int height);
    void checkErrors(const char* where);
    // A lost context, said once: the host brings a new one.
    void noteContextLoss();
    static bool texelPerPixel(const Texture& texture, const Quad* quads, size_t count);

    // A colour texture with its framebuffer object.
    struct Target {
        GLuint framebuffer = 0;
        GLuint texture = 0;
        int width = 0, height = 0;
    };
    bool makeTarget(Target& target, int width, int height);
    void dropTarget(Target& target);
    bool readPixels(int width, int height, std::vector<uint8_t>& out);
    void copyFrameToWindow();
    // Picks where this frame is drawn and clears it unless it builds on the kept frame,
    // or with onWindow on what the window's back buffer holds; true when it does.
    bool plan(bool whole, double damagedShare, bool onWindow = false);
    // backBufferAge: whether the frame can build on the window's back buffer, with the
    // damage widened by what that buffer lacks.
    bool planOnWindow(Damage& damage);
    // After a present with backBufferAge: what it changed, for back buffers older than it.
    void notePresented();
    void measureDrawable();

    struct Program {
        GLuint id = 0;
        GLint projection = -1;
    };
    struct Offscreen {
        Target target;
        GLint previousFramebuffer = 0;
        int previousWidth = 0, previousHeight = 0;
        bool previousPixelPerUnit = true;
        GLint previousViewport[4] = {0, 0, 0, 0};
        bool previousScissor = false;
        bool made = false;
    };

    Options options_;
    bool live_ = false; // names belong to the current context
    Program textured_;
    Program colour_;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    size_t indexQuads_ = 0; // quads the index buffer covers
    std::optional<GlesTextureCache> textures_;
    Target frameTarget_;            // ownFrameTarget and keepsFrame modes
    bool intoTarget_ = false;       // this frame draws into frameTarget_
    bool targetHoldsFrame_ = false; // frameTarget_ has a finished frame in it
    bool planned_ = false;          // this frame's target is chosen and cleared
    bool partial_ = false;          // ... and it builds on the kept frame
    size_t regionsThisFrame_ = 0;
    GLint windowFramebuffer_ = 0; // keepsFrame: where the frame is copied
    Color4 clear_;
    std::vector<Offscreen> offscreen_;

    // backBufferAge: what each of the last presents changed, newest first, while they were
    // all drawn one pixel to a unit at one size; a buffer older than all of them is redrawn.
    static constexpr size_t kPresentsKept = 4;
    std::array<Damage, kPresentsKept> presented_{};
    size_t presentedCount_ = 0;
    int presentedWidth_ = 0, presentedHeight_ = 0;
    Damage frameDamage_;            // this frame's own, before widening
    bool frameDamageKnown_ = false; // ... when it came through redrawsOnlyDamage
    bool drawableMeasured_ = false;

    struct GpuVertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    std::vector<GpuVertex> vertices_;
    std::vector<uint16_t> indices_;

    GLint frameFramebuffer_ = 0;
    int projectionWidth_ = 0, projectionHeight_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;       // the frame the engine draws
    int drawableWidth_ = 0, drawableHeight_ = 0; // what it lands on
    bool pixelPerUnit_ = true;                   // not stretched onto the drawable
    std::vector<uint8_t> framePixels_;
    int pixelsWidth_ = 0, pixelsHeight_ = 0;
    unsigned long drawCalls_ = 0;
    unsigned long partialFrames_ = 0;
    unsigned loggedErrors_ = 0;
    bool contextLossNoted_ = false;
};

} // namespace pilo
