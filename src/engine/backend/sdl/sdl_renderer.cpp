#include "engine/backend/sdl/sdl_renderer.h"

#include "engine/backend/sdl/sdl_clip.h"
#include "engine/backend/sdl/span_raster.h"
#include "engine/damage.h"
#include "engine/log.h"
#include "engine/resources/image.h"
#include "engine/texture.h"

#include <algorithm>
#include <cmath>

namespace pilo {
namespace {

constexpr const char* kTag = "sdl";
constexpr float kRectNudge = 1.0f / 64;
constexpr float kSoftwareSpan = 256;
// Past this share of the frame damaged, redrawing it whole is as cheap.
constexpr double kPartialShare = 0.9;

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

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool software)
{
    if (!window) {
        PILO_LOGE(kTag, "no window to draw in");
        return nullptr;
    }
    sdl::RendererPtr sdlRenderer;
    if (!software) {
        sdlRenderer.reset(
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    }
    if (!sdlRenderer) {
        if (!software) {
            PILO_LOGW(kTag, "no accelerated renderer (%s); drawing in software", SDL_GetError());
        }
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
    r->keepsWindowFrame_ = r->isSoftware();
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
                                               .padEdges = software,
                                               .keepPixels = software});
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
    clipWidth_ = float(drawWidth_) / sx;
    clipHeight_ = float(drawHeight_) / sy;
    rasterClip_ = {0, 0, drawWidth_, drawHeight_};
    clear_ = clear;
    unscaled_ = sx == 1 && sy == 1;
    partial_ = false;
    regionsThisFrame_ = 0;
    // A kept frame is drawn over only at one pixel per unit and the size it was drawn at.
    if (holdsFrame_ &&
        (sx != 1 || sy != 1 || drawWidth_ != heldWidth_ || drawHeight_ != heldHeight_)) {
        holdsFrame_ = false;
    }
    clearPending_ = true;
    if (!keepsWindowFrame_) {
        clearIfPending();
    }
}

void SdlRenderer::clearIfPending()
{
    if (!clearPending_ || !renderer_) {
        return;
    }
    clearPending_ = false;
    SDL_Renderer* r = renderer_.get();
    SDL_RenderSetClipRect(r, nullptr);
    rasterClip_ = {0, 0, drawWidth_, drawHeight_};
    SDL_SetRenderDrawColor(r, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(r);
}

bool SdlRenderer::rasterTarget(raster::Target& target)
{
    if (!softwareRects_) {
        return false;
    }
    if (!offscreen_.empty()) {
        OffscreenTarget& top = offscreen_.back();
        if (top.cpu.empty()) {
            return false;
        }
        // RGBA bytes in memory, whatever the order of a word's bytes.
        target.pixels = reinterpret_cast<uint8_t*>(top.cpu.data());
        target.pitch = top.width * 4;
        target.width = top.width;
        target.height = top.height;
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
        target.rShift = 24;
        target.gShift = 16;
        target.bShift = 8;
        target.aShift = 0;
#else
        target.rShift = 0;
        target.gShift = 8;
        target.bShift = 16;
        target.aShift = 24;
#endif
        target.hasAlpha = true;
        target.clip = {0, 0, top.width, top.height};
        return true;
    }
    // Only what SDL would draw at one pixel per unit on the frame itself: scaled windows
    // stay with SDL.
    if (!unscaled_) {
        return false;
    }
    // What SDL has queued lands first (the clear, a region's fill, earlier runs), and a
    // window whose size changed has its new surface by then.
    SDL_RenderFlush(renderer_.get());
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : surface_.get();
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) {
        return false;
    }
    target.pixels = static_cast<uint8_t*>(surface->pixels);
    target.pitch = surface->pitch;
    target.width = surface->w;
    target.height = surface->h;
    const SDL_PixelFormat* f = surface->format;
    target.rShift = f->Rshift;
    target.gShift = f->Gshift;
    target.bShift = f->Bshift;
    target.hasAlpha = f->Amask != 0;
    // Without alpha, the byte no colour uses takes it.
    const uint32_t colours = f->Rmask | f->Gmask | f->Bmask;
    target.aShift = target.hasAlpha ? f->Ashift : ((colours & 0xff000000u) ? 0 : 24);
    target.clip = rasterClip_;
    return true;
}

bool SdlRenderer::rasterize(const Texture* texture, const Quad* quads, size_t count)
{
    raster::Target target;
    if (!rasterTarget(target)) {
        return false;
    }
    OffscreenTarget* layer = offscreen_.empty() ? nullptr : &offscreen_.back();
    const SdlTextureCache::Pixels* kept = texture ? textures_->pixels(*texture) : nullptr;
    if (texture && !kept) {
        if (layer) {
            layer->failed = true; // SDL cannot draw into this target
        }
        return layer != nullptr;
    }
    raster::Source source, whole;
    if (kept) {
        source = {kept->rgba.data(), kept->width, kept->height, kept->width * 4};
    }
    // The full-size picture, for a quad drawn smaller than the kept copy: made then.
    const auto larger = [&]() -> const raster::Source* {
        if (!whole.rgba) {
            const SdlTextureCache::Pixels* full = textures_->wholePixels(*texture);
            if (!full) {
                return nullptr;
            }
            whole = {full->rgba.data(), full->width, full->height, full->width * 4};
        }
        return &whole;
    };
    for (size_t q = 0; q < count; ++q) {
        if (raster::drawQuad(target, kept ? &source : nullptr, quads[q], !opaqueRun_,
                             kept ? std::function<const raster::Source*()>(larger)
                                  : std::function<const raster::Source*()>())) {
            continue;
        }
        if (layer) {
            layer->failed = true;
        } else {
            // Not a sprite-like quad: SDL draws it (after what was drawn so far).
            drawThroughSdl(texture, quads + q, 1);
        }
    }
    return true;
}

void SdlRenderer::setPictureScale(float scale)
{
    if (keepsWindowFrame_ && textures_ && scale > 0) {
        textures_->setDownscale(scale);
    }
}

bool SdlRenderer::redrawsOnlyDamage(Damage& damage)
{
    if (!keepsWindowFrame_ || !clearPending_ || !offscreen_.empty()) {
        return false;
    }
    if (!holdsFrame_ || damage.whole() || damage.fraction() > kPartialShare) {
        clearIfPending();
        return false;
    }
    clearPending_ = false;
    partial_ = true;
    ++partialFrames_;
    return true;
}

void SdlRenderer::redrawRegion(const PixelRect& rect)
{
    if (!partial_ || !renderer_ || rect.x1 <= rect.x0 || rect.y1 <= rect.y0) {
        return;
    }
    SDL_Renderer* r = renderer_.get();
    ++regionsThisFrame_;
    const SDL_Rect box{rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0};
    SDL_RenderSetClipRect(r, &box);
    rasterClip_ = rect;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderFillRect(r, &box);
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

// SDL's software triangles read out of bounds on big triangles: the menu's turning
// sun (600 texels over 1070 pixels) crashed a 1080 x 1920 window after some seconds,
// a full-frame background at once. They get pieces at most kSoftwareSpan pixels
// across, cut to the target, so that no triangle is big or reaches past an edge.
void SdlRenderer::addSoftwareQuad(const SDL_Vertex (&corners)[4])
{
    float minX = corners[0].position.x, maxX = minX, minY = corners[0].position.y, maxY = minY;
    for (const SDL_Vertex& c : corners) {
        minX = std::min(minX, c.position.x);
        maxX = std::max(maxX, c.position.x);
        minY = std::min(minY, c.position.y);
        maxY = std::max(maxY, c.position.y);
    }
    const float span = std::max(maxX - minX, maxY - minY);
    const int pieces = std::clamp(int(std::ceil(span / kSoftwareSpan)), 1, 64);
    // Cut to the target only, never to a redrawn region: pieces cut there would sample
    // their texels a hair apart from the whole frame's, and the region would show.
    const sdl::ClipRect inside{0, 0, clipWidth_, clipHeight_};
    // Corners in order bottom-left, bottom-right, top-right, top-left: s runs along the
    // bottom edge, t from bottom to top. A sprite's quad is a parallelogram, so the
    // bilinear split is exact.
    auto at = [&corners](float s, float t) {
        SDL_Vertex v;
        auto mix = [s, t](float bl, float br, float tr, float tl) {
            return (1 - t) * ((1 - s) * bl + s * br) + t * ((1 - s) * tl + s * tr);
        };
        const SDL_Vertex &bl = corners[0], &br = corners[1], &tr = corners[2], &tl = corners[3];
        v.position = {mix(bl.position.x, br.position.x, tr.position.x, tl.position.x),
                      mix(bl.position.y, br.position.y, tr.position.y, tl.position.y)};
        v.tex_coord = {mix(bl.tex_coord.x, br.tex_coord.x, tr.tex_coord.x, tl.tex_coord.x),
                       mix(bl.tex_coord.y, br.tex_coord.y, tr.tex_coord.y, tl.tex_coord.y)};
        auto channel = [&](Uint8 SDL_Color::*c) {
            return Uint8(std::lround(mix(float(bl.color.*c), float(br.color.*c), float(tr.color.*c),
                                         float(tl.color.*c))));
        };
        v.color = {channel(&SDL_Color::r), channel(&SDL_Color::g), channel(&SDL_Color::b),
                   channel(&SDL_Color::a)};
        return v;
    };
    for (int j = 0; j < pieces; ++j) {
        for (int i = 0; i < pieces; ++i) {
            const float s0 = float(i) / float(pieces), s1 = float(i + 1) / float(pieces);
            const float t0 = float(j) / float(pieces), t1 = float(j + 1) / float(pieces);
            const SDL_Vertex piece[4] = {
                pieces == 1 ? corners[0] : at(s0, t0), pieces == 1 ? corners[1] : at(s1, t0),
                pieces == 1 ? corners[2] : at(s1, t1), pieces == 1 ? corners[3] : at(s0, t1)};
            const int base = int(vertices_.size());
            SDL_Vertex clipped[8];
            size_t n = 4;
            if (sdl::reachesOutside(piece, 4, inside)) {
                n = sdl::clipQuadToRect(piece, inside, clipped);
            } else {
                std::copy(piece, piece + 4, clipped);
            }
            keepOffTheBlitPath(clipped, n);
            for (size_t k = 0; k < n; ++k) {
                vertices_.push_back(clipped[k]);
            }
            for (size_t k = 2; k < n; ++k) {
                indices_.insert(indices_.end(), {base, base + int(k) - 1, base + int(k)});
            }
        }
    }
}

// The software renderer draws two triangles that make an axis-aligned rectangle as a
// plain scaled blit, which ignores texture coordinates that run another way (a quarter
// turn) and reads its source rectangle off the padded texture, dropping texel rows and
// columns; a hair's nudge of one corner inward sends it down the exact triangle path.
void SdlRenderer::keepOffTheBlitPath(SDL_Vertex* corners, size_t count)
{
    if (count != 4) {
        return;
    }
    const SDL_FPoint a = corners[0].position, b = corners[1].position, c = corners[2].position,
                     d = corners[3].position;
    const bool rect = (a.y == b.y && d.y == c.y && a.x == d.x && b.x == c.x) ||
                      (a.x == b.x && d.x == c.x && a.y == d.y && b.y == c.y);
    if (rect) {
        // A corner on the left edge moves right: SDL cuts positions to whole pixels, so
        // a right-edge corner moved left would lose the quad's last column.
        size_t left = 0;
        for (size_t i = 1; i < 4; ++i) {
            if (corners[i].position.x < corners[left].position.x) {
                left = i;
            }
        }
        corners[left].position.x += kRectNudge;
    }
}

void SdlRenderer::drawQuads(const Texture* texture, const Quad* quads, size_t count)
{
    if (!renderer_ || !textures_ || !quads || count == 0) {
        return;
    }
    // Off-screen drawing (a retained layer, before the frame's first quad) leaves the
    // frame's own clear, which waits for the damage, alone.
    if (offscreen_.empty()) {
        clearIfPending();
    }
    if (rasterize(texture, quads, count)) {
        return;
    }
    drawThroughSdl(texture, quads, count);
}

void SdlRenderer::drawThroughSdl(const Texture* texture, const Quad* quads, size_t count)
{
    SDL_Texture* sdlTexture = texture ? textures_->get(*texture) : white_.get();
    if (!sdlTexture) {
        return;
    }
    const bool premultiplyColour =
        texture && texture->hasPremultipliedAlpha() && premultipliedBlend_;
    // The copy's own size: padded, and smaller than the texture where it was kept so.
    int paddedWidth = 1, paddedHeight = 1;
    SDL_QueryTexture(sdlTexture, nullptr, nullptr, &paddedWidth, &paddedHeight);

    vertices_.clear();
    indices_.clear();
    for (size_t q = 0; q < count; ++q) {
        SDL_Vertex corners[4];
        for (size_t i = 0; i < 4; ++i) {
            const Vertex& in = quads[q].v[i];
            SDL_Vertex& out = corners[i];
            out.position = {in.x, in.y};
            out.color = toSdl(in.color, premultiplyColour);
            out.tex_coord = texture ? SDL_FPoint{in.u, in.v} : SDL_FPoint{0.5f, 0.5f};
        }
        if (softwareRects_ && texture) {
            reachFarTexels(corners, float(paddedWidth), float(paddedHeight));
        }
        // Solid colour too: SDL would fill an upright pair of triangles as a rectangle
        // cut to whole pixels, losing the last column of a quad that ends just short.
        if (softwareRects_) {
            addSoftwareQuad(corners);
            continue;
        }
        const int base = int(vertices_.size());
        vertices_.insert(vertices_.end(), corners, corners + 4);
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(base + i);
        }
    }
    if (indices_.empty()) {
        return;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (opaqueRun_) {
        SDL_GetTextureBlendMode(sdlTexture, &blend);
        SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_NONE);
    }
    if (SDL_RenderGeometry(renderer_.get(), sdlTexture, vertices_.data(), int(vertices_.size()),
                           indices_.data(), int(indices_.size())) != 0) {
        PILO_LOGE(kTag, "drawing %zu quads failed: %s", count, SDL_GetError());
    }
    if (opaqueRun_) {
        SDL_SetTextureBlendMode(sdlTexture, blend);
    }
}

void SdlRenderer::drawOpaqueQuads(const Texture* texture, const Quad* quads, size_t count)
{
    opaqueRun_ = true;
    drawQuads(texture, quads, count);
    opaqueRun_ = false;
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
    clearIfPending();
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    if (partial_ && regionsThisFrame_ == 0) {
        partial_ = false;
        return; // nothing changed: the window still shows this very frame
    }
    partial_ = false;
    if (keepsWindowFrame_) {
        holdsFrame_ = true;
        heldWidth_ = drawWidth_;
        heldHeight_ = drawHeight_;
    }
    ++presentedFrames_;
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
        target.previousClipWidth = clipWidth_;
        target.previousClipHeight = clipHeight_;
        SDL_RenderGetScale(r, &target.previousScaleX, &target.previousScaleY);
    }
    if (!r || width <= 0 || height <= 0) {
        PILO_LOGE(kTag, "cannot draw off-screen at %dx%d", width, height);
    } else if (softwareRects_) {
        // Drawn by this renderer itself, into memory: no SDL texture, no read-back.
        target.cpu.assign(size_t(width) * size_t(height), 0);
    } else {
        target.texture.reset(
            SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height));
        if (!target.texture || SDL_SetRenderTarget(r, target.texture.get()) != 0) {
            PILO_LOGE(kTag, "no %dx%d off-screen target: %s", width, height, SDL_GetError());
            target.texture.reset();
        } else {
            SDL_RenderSetScale(r, 1, 1);
            SDL_RenderSetViewport(r, nullptr);
            clipWidth_ = float(width);
            clipHeight_ = float(height);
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
    if (!target.cpu.empty()) {
        if (!target.failed) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(target.cpu.data());
            pixels.assign(bytes, bytes + target.cpu.size() * 4);
        }
        return pixels;
    }
    if (target.texture) {
        readPixels(target.width, target.height, pixels);
        SDL_Renderer* r = renderer_.get();
        SDL_SetRenderTarget(r, target.previous);
        SDL_RenderSetScale(r, target.previousScaleX, target.previousScaleY);
        SDL_RenderSetViewport(r, nullptr);
        clipWidth_ = target.previousClipWidth;
        clipHeight_ = target.previousClipHeight;
    }
    return pixels;
}

std::vector<uint8_t> SdlRenderer::readFramePixels(int& width, int& height)
{
    width = framePixels_.empty() ? 0 : frameWidth_;
    height = framePixels_.empty() ? 0 : frameHeight_;
    return framePixels_;
}

bool SdlRenderer::prepareTexture(const Texture& texture)
{
    return softwareRects_ && textures_ && textures_->pixels(texture) != nullptr;
}

bool SdlRenderer::prepareTextureFromRows(const Texture& texture, PictureRows& rows)
{
    return keepsSmallerCopies() && textures_->keepFromRows(texture, rows);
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
