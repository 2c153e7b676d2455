#pragma once

#include "engine/backend/renderer.h"
#include "engine/backend/sdl/sdl_handles.h"
#include "engine/backend/sdl/sdl_texture_cache.h"
#include "engine/backend/sdl/span_raster.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pilo {

// The Renderer seam on an SDL_Renderer, either presenting to a window or drawing
// into a software surface that needs no display (screenshots, tests).
// Texture coordinates are fractions of the texture with v = 0 at its top row.
class SdlRenderer : public Renderer {
public:
    // A software renderer on a w x h surface; works with any video driver or none.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    // An accelerated renderer with vsync on the window, else a software one; with
    // `software`, SDL's software renderer on the window's own pixels only.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool software = false);
    ~SdlRenderer() override;

    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Off-screen mode only: a new surface size. Off-screen frames also follow the
    // size passed to beginFrame.
    bool resizeOffscreen(int width, int height);

    // Frames are read back at endFrame only while this is on: always in off-screen
    // mode, off by default for a window (the read stalls the GPU).
    void setKeepFramePixels(bool keep) { keepFramePixels_ = keep || !window_; }
    // Writes the last frame as PNG; false (and a log line) when there is none.
    bool saveScreenshot(const std::string& path);

    void beginFrame(int targetWidth, int targetHeight, Color4 clear) override;
    void drawQuads(const Texture* texture, const Quad* quads, size_t count) override;
    // Drawn with blending off for the run, then the texture's own mode is back.
    void drawOpaqueQuads(const Texture* texture, const Quad* quads, size_t count) override;
    void endFrame() override;
    // A software renderer on a window draws into the window's own surface, which keeps
    // its pixels between frames: a frame then redraws only what changed, and a frame in
    // which nothing did presents nothing.
    bool wantsDamage() const override { return keepsWindowFrame_; }
    bool redrawsOnlyDamage(Damage& damage) override;
    void redrawRegion(const PixelRect& rect) override;
    // SDL's software triangles start and end on whole pixels.
    bool snapsToPixels() const override { return keepsWindowFrame_ && unscaled_; }
    // A software window keeps textures drawn smaller than their pixels at that size.
    void setPictureScale(float scale) override;
    void beginOffscreen(int width, int height) override;
    std::vector<uint8_t> endOffscreen() override;
    std::vector<uint8_t> readFramePixels(int& width, int& height) override;
    void forgetTexture(uint64_t textureId) override;
    bool keepsTextureCopies() const override { return true; }
    // A software renderer keeps its copy in memory at the screen's scale: made when the
    // texture loads, so that the full-size pixels are held only for that moment.
    bool prepareTexture(const Texture& texture) override;
    bool keepsSmallerCopies() const override
    {
        return softwareRects_ && textures_ && textures_->keepsSmaller();
    }
    bool prepareTextureFromRows(const Texture& texture, PictureRows& rows) override;
    size_t textureBytes() const override { return textures_ ? textures_->bytes() : 0; }

    SDL_Renderer* sdlRenderer() const { return renderer_.get(); }
    bool isSoftware() const;
    // Frames that ended with a present, and those of them that redrew only their damage.
    uint64_t presentedFrames() const { return presentedFrames_; }
    uint64_t partialFrames() const { return partialFrames_; }
    size_t cachedTextureCount() const { return textures_ ? textures_->size() : 0; }

private:
    SdlRenderer() = default;
    // (Re)binds everything that belongs to renderer_: the white texture and the cache.
    bool adoptRenderer(sdl::RendererPtr renderer);
    bool makeSoftware(int width, int height);
    bool readPixels(int width, int height, std::vector<uint8_t>& out);
    void clearIfPending();
    // The frame's own pixels, where this draws quads itself rather than through SDL's
    // software triangles (which cost several times as much a pixel); null elsewhere.
    bool rasterTarget(raster::Target& target);
    bool rasterize(const Texture* texture, const Quad* quads, size_t count);
    void drawThroughSdl(const Texture* texture, const Quad* quads, size_t count);

    struct OffscreenTarget {
        sdl::TexturePtr texture;
        SDL_Texture* previous = nullptr;
        int width = 0, height = 0;
        float previousScaleX = 1, previousScaleY = 1;
        float previousClipWidth = 0, previousClipHeight = 0;
        // A software renderer's own target: RGBA words this renderer draws into itself.
        std::vector<uint32_t> cpu;
        bool failed = false; // something SDL would have had to draw was asked for
    };

    SDL_Window* window_ = nullptr; // not owned; null in off-screen mode
    sdl::SurfacePtr surface_;      // off-screen mode: what the renderer draws on
    sdl::RendererPtr renderer_;    // declared before what it owns
    sdl::TexturePtr white_;        // 1x1, for solid-colour quads
    std::optional<SdlTextureCache> textures_;
    std::vector<OffscreenTarget> offscreen_;
    bool premultipliedBlend_ = false;
    bool softwareRects_ = false; // the software renderer's rectangle shortcut is in play
    bool opaqueRun_ = false;
    static bool isTurnedRect(const Quad& q);
    static void keepOffTheBlitPath(SDL_Vertex* corners, size_t count);
    void addSoftwareQuad(const SDL_Vertex (&corners)[4]);
    static void reachFarTexels(SDL_Vertex* corners, float paddedWidth, float paddedHeight);

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;

    bool keepFramePixels_ = true;
    int frameWidth_ = 0, frameHeight_ = 0;
    std::vector<uint8_t> framePixels_;
    int drawWidth_ = 0, drawHeight_ = 0;   // current frame's output size
    float clipWidth_ = 0, clipHeight_ = 0; // what the current target shows, in draw units

    // Redraw by damage (software renderer on a window only).
    bool keepsWindowFrame_ = false;
    bool unscaled_ = true;      // this frame is drawn at one pixel per unit
    bool holdsFrame_ = false;   // the window surface shows the last frame, at this size
    bool clearPending_ = false; // the frame's clear waits for the damage plan
    bool partial_ = false;      // this frame builds on the last one
    size_t regionsThisFrame_ = 0;
    PixelRect rasterClip_; // what drawing may touch: the frame, or the redrawn region
    Color4 clear_{};
    int heldWidth_ = 0, heldHeight_ = 0;
    uint64_t presentedFrames_ = 0, partialFrames_ = 0;
};

} // namespace pilo
