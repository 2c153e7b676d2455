#include "engine/backend/sdl/sdl_renderer.h"

#include "engine/log.h"
#include "engine/resources/image.h"
#include "engine/texture.h"

#include <algorithm>

namespace pilo {
namespace {

constexpr const char* kTag = "sdl";

SDL_Color toSdl(Color4 c, bool premultiply)
{
    if (!premultiply) {
        return {c.r, c.g, c.b, c.a};
    }
    auto mul = [a = unsigned(c.a)](uint8_t v) { return uint8_t((v * a + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height)
{
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (!r->makeSoftware(width, height)) {
        return nullptr;
    }
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window)
{
    if (!window) {
        PILO_LOGE(kTag, "no window to draw in");
        return nullptr;
    }
    sdl::RendererPtr sdlRenderer(
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!sdlRenderer) {
        PILO_LOGW(kTag, "no accelerated renderer (%s); drawing in software", SDL_GetError());
        sdlRenderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!sdlRenderer) {
        PILO_LOGE(kTag, "cannot make a renderer: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = window;
    r->keepFramePixels_ = false;
    if (!r->adoptRenderer(std::move(sdlRenderer))) {
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r->renderer_.get(), &info) == 0) {
        PILO_LOGI(kTag, "renderer %s", info.name);
    }
    return r;
}

SdlRenderer::~SdlRenderer() = default;

bool SdlRenderer::makeSoftware(int width, int height)
{
    if (width <= 0 || height <= 0) {
        PILO_LOGE(kTag, "bad off-screen size %dx%d", width, height);
        return false;
    }
    sdl::SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        PILO_LOGE(kTag, "cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        return false;
    }
    sdl::RendererPtr sdlRenderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!sdlRenderer) {
        PILO_LOGE(kTag, "cannot make a software renderer: %s", SDL_GetError());
        return false;
    }
    // Everything made by the old renderer goes before it, and it before its surface.
    textures_.reset();
    white_.reset();
    renderer_.reset();
    surface_ = std::move(surface);
    framePixels_.clear();
    frameWidth_ = frameHeight_ = 0;
    return adoptRenderer(std::move(sdlRenderer));
}

bool SdlRenderer::adoptRenderer(sdl::RendererPtr renderer)
{
    renderer_ = std::move(renderer);
    white_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1));
    const uint8_t white[4] = {255, 255, 255, 255};
    if (!white_ || SDL_UpdateTexture(white_.get(), nullptr, white, 4) != 0) {
        PILO_LOGE(kTag, "cannot make the solid-colour texture: %s", SDL_GetError());
        white_.reset();
        renderer_.reset();
        return false;
    }
    // The software renderer knows only the standard blend modes; asking is the test.
    premultipliedBlend_ =
        SDL_SetTextureBlendMode(white_.get(), SdlTextureCache::premultipliedBlendMode()) == 0;
    SDL_SetTextureBlendMode(white_.get(), SDL_BLENDMODE_BLEND);
    const bool software = isSoftware();
    softwareRects_ = software;
    textures_.emplace(renderer_.get(),
                      SdlTextureCache::Options{.premultipliedBlend = premultipliedBlend_,
                                               .linearFiltering = !software,
                                               .padEdges = software});
    return true;
}

bool SdlRenderer::isSoftware() const
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_.get(), &info) != 0 ||
           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool SdlRenderer::resizeOffscreen(int width, int height)
{
    if (window_) {
        PILO_LOGE(kTag, "a window renderer follows its window; no resize");
        return false;
    }
    if (!offscreen_.empty()) {
        PILO_LOGE(kTag, "cannot resize while drawing off-screen");
        return false;
    }
    if (renderer_ && surface_ && surface_->w == width && surface_->h == height) {
        return true;
    }
    return makeSoftware(width, height);
}

void SdlRenderer::beginFrame(int targetWidth, int targetHeight, Color4 clear)
{
    if (!window_ && targetWidth > 0 && targetHeight > 0) {
        resizeOffscreen(targetWidth, targetHeight);
    }
    SDL_Renderer* r = renderer_.get();
    if (!r) {
        return;
    }
    SDL_GetRendererOutputSize(r, &drawWidth_, &drawHeight_);
    // A window whose pixel size differs from the frame's shows the whole frame.
    float sx = 1, sy = 1;
    if (window_ && targetWidth > 0 && targetHeight > 0) {
        sx = float(drawWidth_) / float(targetWidth);
        sy = float(drawHeight_) / float(targetHeight);
    }
    SDL_RenderSetScale(r, sx, sy);
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r);
}

// SDL's software triangles take each corner's texel as floor(u * width) and spread
// texels first .. last - 1 over the quad, so a part of a sheet would lose its last
// column and row; one texel more on the far corners brings them back. A picture that
// reaches the texture's far edge already has the padding texel beyond it.
void SdlRenderer::reachFarTexels(SDL_Vertex* corners, float paddedWidth, float paddedHeight)
{
    float maxU = corners[0].tex_coord.x, maxV = corners[0].tex_coord.y;
    for (int i = 1; i < 4; ++i) {
        maxU = std::max(maxU, corners[i].tex_coord.x);
        maxV = std::max(maxV, corners[i].tex_coord.y);
    }
    constexpr float kWholeTexture = 1.0f - 1e-6f;
    for (int i = 0; i < 4; ++i) {
        SDL_FPoint& uv = corners[i].tex_coord;
        if (maxU < kWholeTexture && uv.x == maxU) {
            uv.x += 1.0f / paddedWidth;
        }
        if (maxV < kWholeTexture && uv.y == maxV) {
            uv.y += 1.0f / paddedHeight;
        }
    }
}

// A quad the software renderer would take for a rectangle to blit.
bool SdlRenderer::isAxisAlignedRect(const Quad& q)
{
    const Vertex& bl = q.v[0];
    const Vertex& br = q.v[1];
    const Vertex& tr = q.v[2];
    const Vertex& tl = q.v[3];
    return (bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x) ||
           (bl.x == br.x && tl.x == tr.x && bl.y == tl.y && br.y == tr.y);
}

void SdlRenderer::drawQuads(const Texture* texture, const Quad* quads, size_t count)
{
    if (!renderer_ || !textures_ || !quads || count == 0) {
        return;
    }
    SDL_Texture* sdlTexture = texture ? textures_->get(*texture) : white_.get();
    if (!sdlTexture) {
        return;
    }
    const bool premultiplyColour =
        texture && texture->hasPremultipliedAlpha() && premultipliedBlend_;

    vertices_.resize(count * 4);
    for (size_t q = 0; q < count; ++q) {
        for (size_t i = 0; i < 4; ++i) {
            const Vertex& in = quads[q].v[i];
            SDL_Vertex& out = vertices_[q * 4 + i];
            out.position = {in.x, in.y};
            out.color = toSdl(in.color, premultiplyColour);
            out.tex_coord = texture ? SDL_FPoint{in.u, in.v} : SDL_FPoint{0.5f, 0.5f};
        }
        if (softwareRects_ && texture) {
            reachFarTexels(&vertices_[q * 4], float(texture->pixelsWide() + 1),
                           float(texture->pixelsHigh() + 1));
        }
        if (softwareRects_ && texture && isAxisAlignedRect(quads[q])) {
            // The software renderer draws an axis-aligned rectangle as a plain scaled blit,
            // which ignores texture coordinates that run another way (a quarter turn) and
            // reads its source rectangle off the padded texture, dropping texel rows and
            // columns; a hair's nudge sends it down the exact triangle path instead.
            vertices_[q * 4].position.x += 1.0f / 64;
        }
    }
    // The index pattern never changes, so it only grows.
    for (size_t q = indices_.size() / 6; q < count; ++q) {
        const int base = int(q * 4);
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(base + i);
        }
    }
    if (SDL_RenderGeometry(renderer_.get(), sdlTexture, vertices_.data(), int(count * 4),
                           indices_.data(), int(count * 6)) != 0) {
        PILO_LOGE(kTag, "drawing %zu quads failed: %s", count, SDL_GetError());
    }
}

void SdlRenderer::endFrame()
{
    if (!renderer_) {
        return;
    }
    if (!offscreen_.empty()) {
        PILO_LOGE(kTag, "frame ended with %zu off-screen targets open", offscreen_.size());
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        offscreen_.clear();
    }
    // Reads are in output pixels, so undo the frame's scale first.
    SDL_RenderSetScale(renderer_.get(), 1, 1);
    SDL_RenderSetViewport(renderer_.get(), nullptr);
    if (keepFramePixels_ && readPixels(drawWidth_, drawHeight_, framePixels_)) {
        frameWidth_ = drawWidth_;
        frameHeight_ = drawHeight_;
    }
    SDL_RenderPresent(renderer_.get());
}

bool SdlRenderer::readPixels(int width, int height, std::vector<uint8_t>& out)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    out.resize(size_t(width) * size_t(height) * 4);
    const SDL_Rect all{0, 0, width, height};
    if (SDL_RenderReadPixels(renderer_.get(), &all, SDL_PIXELFORMAT_RGBA32, out.data(),
                             width * 4) != 0) {
        PILO_LOGE(kTag, "reading %dx%d pixels failed: %s", width, height, SDL_GetError());
        out.clear();
        return false;
    }
    return true;
}

void SdlRenderer::beginOffscreen(int width, int height)
{
    OffscreenTarget target;
    target.width = width;
    target.height = height;
    SDL_Renderer* r = renderer_.get();
    if (r) {
        target.previous = SDL_GetRenderTarget(r);
        SDL_RenderGetScale(r, &target.previousScaleX, &target.previousScaleY);
    }
    if (!r || width <= 0 || height <= 0) {
        PILO_LOGE(kTag, "cannot draw off-screen at %dx%d", width, height);
    } else {
        target.texture.reset(
            SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height));
        if (!target.texture || SDL_SetRenderTarget(r, target.texture.get()) != 0) {
            PILO_LOGE(kTag, "no %dx%d off-screen target: %s", width, height, SDL_GetError());
            target.texture.reset();
        } else {
            SDL_RenderSetScale(r, 1, 1);
            SDL_RenderSetViewport(r, nullptr);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
        }
    }
    // Kept even when it failed, so that begin and end still pair up.
    offscreen_.push_back(std::move(target));
}

std::vector<uint8_t> SdlRenderer::endOffscreen()
{
    std::vector<uint8_t> pixels;
    if (offscreen_.empty()) {
        PILO_LOGE(kTag, "endOffscreen without beginOffscreen");
        return pixels;
    }
    OffscreenTarget target = std::move(offscreen_.back());
    offscreen_.pop_back();
    if (target.texture) {
        readPixels(target.width, target.height, pixels);
        SDL_Renderer* r = renderer_.get();
        SDL_SetRenderTarget(r, target.previous);
        SDL_RenderSetScale(r, target.previousScaleX, target.previousScaleY);
        SDL_RenderSetViewport(r, nullptr);
    }
    return pixels;
}

std::vector<uint8_t> SdlRenderer::readFramePixels(int& width, int& height)
{
    width = framePixels_.empty() ? 0 : frameWidth_;
    height = framePixels_.empty() ? 0 : frameHeight_;
    return framePixels_;
}

void SdlRenderer::forgetTexture(uint64_t textureId)
{
    if (textures_) {
        textures_->forget(textureId);
    }
}

bool SdlRenderer::saveScreenshot(const std::string& path)
{
    if (framePixels_.empty()) {
        PILO_LOGE(kTag, "no finished frame to save as %s", path.c_str());
        return false;
    }
    return savePng(path, framePixels_.data(), frameWidth_, frameHeight_);
}

} // namespace pilo
