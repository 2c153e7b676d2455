/*
 * Turns a Texture's pixels into what an SDL renderer can draw and holds the result in entries_ by
 * texture id. Both get() and pixels() look the entry up, ask stale() whether its version or share
 * has moved on, and let refresh() rebuild it if so. With keepPixels the rebuilt pixels stay in
 * memory and the SDL texture follows at the next get(); without it they go straight to upload(). A
 * picture can also arrive row by row through keepFromRows(), which fills the same entry, so later
 * lookups find it current.
 */
#include "engine/backend/sdl/sdl_texture_cache.h"

#include "engine/backend/renderer.h"
#include "engine/backend/sdl/sdl_downscale.h"
#include "engine/log.h"
#include "engine/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pilo {

// Divides colour by alpha with rounding: v = 64 at a = 128 gives (64 * 255 + 64) / 128 = 128. The
// cap at 255 matters when a colour exceeds its alpha: v = 200 at a = 100 would give 510 and wrap
// in a byte.
void unpremultiplyRow(const uint8_t* in, size_t pixelCount, uint8_t* out)
{
    for (size_t i = 0; i < pixelCount * 4; i += 4) {
        const unsigned a = in[i + 3];
        out[i + 3] = uint8_t(a);
        for (size_t c = 0; c < 3; ++c) {
            const unsigned v = in[i + c];
            // Fully clear and fully opaque pixels are already straight.
            out[i + c] =
                (a == 0 || a == 255) ? uint8_t(v) : uint8_t(std::min(255u, (v * 255 + a / 2) / a));
        }
    }
}

namespace {

// Rounds to nearest: 128 at alpha 128 gives (16384 + 127) / 255 = 64. Alpha itself stays as it is.
void premultiplyInPlace(std::vector<uint8_t>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            rgba[i + c] = uint8_t((rgba[i + c] * a + 127) / 255);
        }
    }
}

// Staging room kept between uploads; a bigger one is given back after its upload.
constexpr size_t kKeptStagingBytes = 256 * 1024;

// The flag decides whether colour is divided by alpha; with false the bytes are copied as they
// are, in whichever form they came. The buffer must hold w * h * 4 bytes with no gap between rows.
std::vector<uint8_t> straightCopy(const uint8_t* pixels, int w, int h, bool premultiplied)
{
    std::vector<uint8_t> out;
    if (!premultiplied) {
        out.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
        return out;
    }
    out.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        unpremultiplyRow(pixels + size_t(w) * 4 * size_t(y), size_t(w),
                         out.data() + size_t(w) * 4 * size_t(y));
    }
    return out;
}

} // namespace

// Colour that already contains its alpha takes a source factor of one. Plain SDL_BLENDMODE_BLEND
// would multiply by alpha a second time and darken soft edges.
SDL_BlendMode SdlTextureCache::premultipliedBlendMode()
{
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, Options options)
    : renderer_(renderer), options_(options)
{
}

// A failed refresh is not repeated on each draw: the version and share are recorded before the
// work starts, so later calls find the entry current and return its null texture until one of them
// changes.
SDL_Texture* SdlTextureCache::get(const Texture& texture)
{
    Entry& entry = entries_[texture.id()];
    if (stale(entry, texture) && !refresh(entry, texture)) {
        return nullptr;
    }
    // With keepPixels the SDL texture is made here, on first demand, so a picture read only
    // through pixels() never costs an upload. The mark is cleared first, so a failure is logged
    // once and not at every draw.
    if (entry.textureStale) {
        entry.textureStale = false;
        if (!upload(entry, entry.kept.rgba.data(), entry.kept.width, entry.kept.height, false,
                    false)) {
            entry.texture.reset();
        }
    }
    return entry.texture.get();
}

// Asks SDL for the real size, so edge padding counts too: a 100x50 picture padded to 101x51 adds
// 20604 bytes to whatever is kept in memory.
size_t SdlTextureCache::bytes() const
{
    size_t sum = 0;
    for (const auto& [id, e] : entries_) {
        sum += e.kept.rgba.size();
        int w = 0, h = 0;
        if (e.texture && SDL_QueryTexture(e.texture.get(), nullptr, nullptr, &w, &h) == 0) {
            sum += size_t(w) * size_t(h) * 4;
        }
    }
    return sum;
}

// Null unless keepPixels is on, since nothing else fills the kept copy. The next refresh
// overwrites the result, so it should not be held across a version or share change.
const SdlTextureCache::Pixels* SdlTextureCache::pixels(const Texture& texture)
{
    Entry& entry = entries_[texture.id()];
    if (stale(entry, texture) && !refresh(entry, texture)) {
        return nullptr;
    }
    return entry.kept.rgba.empty() ? nullptr : &entry.kept;
}

// A 400x200 picture kept at share 0.5 is 200x100, so the full-size copy is made here and reused
// until refresh() drops it.
const SdlTextureCache::Pixels* SdlTextureCache::wholePixels(const Texture& texture)
{
    const Pixels* kept = pixels(texture);
    if (!kept) {
        return nullptr;
    }
    Entry& entry = entries_[texture.id()];
    if (kept->width >= texture.pixelsWide() && kept->height >= texture.pixelsHigh()) {
        return kept; // kept whole
    }
    if (entry.whole.rgba.empty()) {
        // Only pictures drawn smaller than their kept copy (a label scaled down) hold
        // their full size as well, from the first such draw on.
        const auto& full = texture.pixels();
        // Without full-size pixels to copy, the smaller kept copy serves instead, so callers must
        // go by the returned width and height.
        if (full.empty()) {
            return kept;
        }
        entry.whole.width = texture.pixelsWide();
        entry.whole.height = texture.pixelsHigh();
        entry.whole.rgba = straightCopy(full.data(), entry.whole.width, entry.whole.height,
                                        texture.hasPremultipliedAlpha());
    }
    return &entry.whole;
}

// A move from 0.97 to 1.0 keeps the entry, while 0.5 to 0.75 rebuilds it. The small tolerance
// absorbs float noise in an unchanged share.
bool SdlTextureCache::stale(const Entry& entry, const Texture& texture) const
{
    // Shares within the resampling threshold below keep the same pixels.
    const bool sameShare = (entry.share >= 0.95f && downscale_ >= 0.95f) ||
                           std::fabs(entry.share - downscale_) < 1e-4f;
    return entry.version != texture.version() || !sameShare;
}

// Rounds to nearest and never reaches zero: 101 at 0.5 becomes 51, and 1 at 0.25 stays 1.
void SdlTextureCache::smallerSize(const Texture& texture, int& w, int& h) const
{
    w = std::max(1, int(float(texture.pixelsWide()) * downscale_ + 0.5f));
    h = std::max(1, int(float(texture.pixelsHigh()) * downscale_ + 0.5f));
}

// The shared last step of refresh() and keepFromRows(), which record version and share beforehand.
// Both take w and h from smallerSize(), so they are at least 1 and an empty vector means the
// downscale failed.
bool SdlTextureCache::keepSmaller(Entry& entry, const Texture& texture,
                                  std::vector<uint8_t> smaller, int w, int h)
{
    // Straight already; the blend mode may expect premultiplied colour.
    const bool premultiplied = texture.hasPremultipliedAlpha() && options_.premultipliedBlend;
    if (premultiplied) {
        premultiplyInPlace(smaller);
    }
    if (options_.keepPixels) {
        entry.kept.width = w;
        entry.kept.height = h;
        entry.kept.rgba = std::move(smaller);
        entry.textureStale = true;
        return !entry.kept.rgba.empty() || w * h == 0;
    }
    if (!upload(entry, smaller.data(), w, h, premultiplied, false)) {
        // Dropped so that get() returns null instead of showing the picture's earlier contents.
        entry.texture.reset();
        return false;
    }
    return true;
}

bool SdlTextureCache::refresh(Entry& entry, const Texture& texture)
{
    entry.version = texture.version();
    entry.share = downscale_;
    entry.whole = {}; // made again when a picture is drawn smaller than its kept copy
    const int w = texture.pixelsWide(), h = texture.pixelsHigh();
    const uint8_t* pixels = texture.pixels().data();
    if (downscale_ < kFullShare && !texture.pixels().empty()) {
        int dw = 0, dh = 0;
        smallerSize(texture, dw, dh);
        return keepSmaller(entry, texture,
                           downscaleRgba(pixels, w, h, dw, dh, texture.hasPremultipliedAlpha()), dw,
                           dh);
    }
    // At most one of these is true: premultiplied pixels are either converted to straight or
    // uploaded as they are under the matching blend mode. Straight pixels need neither.
    const bool unpremultiply = texture.hasPremultipliedAlpha() && !options_.premultipliedBlend;
    const bool premultiplied = texture.hasPremultipliedAlpha() && options_.premultipliedBlend;
    if (options_.keepPixels) {
        entry.kept.width = w;
        entry.kept.height = h;
        entry.kept.rgba = straightCopy(pixels, w, h, unpremultiply);
        entry.textureStale = true;
        return !entry.kept.rgba.empty() || w * h == 0;
    }
    if (!upload(entry, pixels, w, h, premultiplied, unpremultiply)) {
        entry.texture.reset();
        return false;
    }
    return true;
}

// Reads the picture through rows and never touches texture.pixels(). False without keepsSmaller()
// leaves any existing entry alone.
bool SdlTextureCache::keepFromRows(const Texture& texture, PictureRows& rows)
{
    if (!keepsSmaller()) {
        return false;
    }
    int w = 0, h = 0;
    smallerSize(texture, w, h);
    auto smaller = downscaleRows([&rows](int y) { return rows.row(y); }, texture.pixelsWide(),
                                 texture.pixelsHigh(), w, h, texture.hasPremultipliedAlpha());
    if (smaller.empty()) {
        // Removing the entry makes the next lookup start afresh instead of using an older copy.
        entries_.erase(texture.id());
        return false;
    }
    Entry& entry = entries_[texture.id()];
    // Recorded so that the next get() or pixels() does not find the entry stale and rebuild it
    // from texture.pixels().
    entry.version = texture.version();
    entry.share = downscale_;
    entry.whole = {};
    return keepSmaller(entry, texture, std::move(smaller), w, h);
}

bool SdlTextureCache::upload(Entry& entry, const uint8_t* pixels, int w, int h, bool premultiplied,
                             bool unpremultiply)
{
    // Padding adds one column on the right and one row at the bottom that repeat the edge, so
    // filtering there blends with the same colour. The picture's right edge then lies at w / (w +
    // 1) of the SDL texture.
    const int pad = options_.padEdges ? 1 : 0;
    const int uw = w + pad, uh = h + pad;
    int haveW = 0, haveH = 0;
    if (entry.texture) {
        SDL_QueryTexture(entry.texture.get(), nullptr, nullptr, &haveW, &haveH);
    }
    // A texture of the right padded size is reused and only its pixels are replaced.
    if (!entry.texture || haveW != uw || haveH != uh) {
        entry.texture.reset(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, uw, uh));
        if (!entry.texture) {
            PILO_LOGE("sdl", "cannot make a %dx%d texture: %s", w, h, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(entry.texture.get(),
                                premultiplied ? premultipliedBlendMode() : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture.get(), options_.linearFiltering
                                                         ? SDL_ScaleModeLinear
                                                         : SDL_ScaleModeNearest);
    }

    if (unpremultiply || pad) {
        const size_t inRow = size_t(w) * 4, outRow = size_t(uw) * 4;
        staging_.resize(outRow * size_t(uh));
        for (int y = 0; y < uh; ++y) {
            // The extra row reads the last real one again: for a 3x2 picture, output row 2 copies
            // input row 1.
            const uint8_t* in = pixels + inRow * size_t(std::min(y, h - 1));
            uint8_t* out = staging_.data() + outRow * size_t(y);
            if (unpremultiply) {
                unpremultiplyRow(in, size_t(w), out);
            } else {
                std::memcpy(out, in, inRow);
            }
            if (pad) {
                // Copies from the output row, after any conversion, so the extra pixel has the
                // same form as its neighbour.
                std::memcpy(out + inRow, out + inRow - 4, 4);
            }
        }
        pixels = staging_.data();
    }
    const bool ok = SDL_UpdateTexture(entry.texture.get(), nullptr, pixels, uw * 4) == 0;
    if (!ok) {
        PILO_LOGE("sdl", "cannot upload a %dx%d texture: %s", w, h, SDL_GetError());
    }
    // A big picture's staging room is not held for the next, smaller one.
    if (staging_.capacity() > kKeptStagingBytes) {
        staging_ = {};
    }
    return ok;
}

} // namespace pilo
