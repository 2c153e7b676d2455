#pragma once

#include "engine/backend/sdl/sdl_handles.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pilo {

class PictureRows;
class Texture;

// SDL copies of engine textures, made on first use and refreshed when the
// texture's version moves on. Belongs to one SDL_Renderer.
class SdlTextureCache {
public:
    struct Options {
        // The renderer blends premultiplied colour itself; without it, premultiplied
        // pixels are turned back to straight alpha on upload.
        bool premultipliedBlend = false;
        bool linearFiltering = false;
        // SDL's software triangles map u in [0, 1] onto texels 0 .. w-1 (so the last
        // column shows only at the very edge); one repeated texel right and below
        // brings every texel back to its place without touching the coordinates.
        bool padEdges = false;
        // The pixels stay in memory as straight RGBA (for drawing them ourselves), and
        // the SDL texture is made from them only when SDL draws the texture.
        bool keepPixels = false;
    };
    // A texture's pixels as kept with keepPixels: straight RGBA, at the kept size.
    struct Pixels {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
    };
    SdlTextureCache(SDL_Renderer* renderer, Options options);

    // Null when SDL could not make the texture (logged once per version).
    SDL_Texture* get(const Texture& texture);
    // With keepPixels: the pixels to draw from (null when the texture gives none).
    const Pixels* pixels(const Texture& texture);
    // With keepPixels: the same picture at its full size, where pixels() gives it smaller.
    const Pixels* wholePixels(const Texture& texture);
    // With keepPixels, where pictures are kept smaller: the texture's kept copy made from
    // its rows (it holds no pixels itself), the same as from its pixels; false when a row
    // did not come.
    bool keepsSmaller() const { return options_.keepPixels && downscale_ < kFullShare; }
    bool keepFromRows(const Texture& texture, PictureRows& rows);
    // Textures are kept at this share of their size (at most 1): where the nearest texel
    // is sampled, a picture drawn smaller than its pixels loses thin strokes unless its
    // texels are already about one to a pixel. Texture coordinates are fractions, so they
    // hold at any size. A texture kept at another share is made again when next drawn (a
    // resized window draws its pictures at a new scale).
    void setDownscale(float share) { downscale_ = std::clamp(share, 0.25f, 1.0f); }
    void forget(uint64_t textureId) { entries_.erase(textureId); }
    size_t size() const { return entries_.size(); }
    // Bytes held: kept pixels and SDL textures.
    size_t bytes() const;

    // The blend mode for textures uploaded as premultiplied.
    static SDL_BlendMode premultipliedBlendMode();

private:
    struct Entry {
        sdl::TexturePtr texture;
        uint32_t version = 0;
        float share = 1; // the downscale it was made at
        Pixels kept;
        Pixels whole;              // keepPixels and kept smaller: the full-size picture
        bool textureStale = false; // kept pixels newer than the SDL texture
    };
    // Whether the entry is behind its texture's version or the share to keep it at.
    bool stale(const Entry& entry, const Texture& texture) const;
    // Brings the entry to the texture's version; false when nothing could be made.
    bool refresh(Entry& entry, const Texture& texture);
    // The size a texture is kept at below kFullShare.
    void smallerSize(const Texture& texture, int& w, int& h) const;
    // Keeps (or uploads) pixels made smaller, straight alpha; false when nothing could be.
    bool keepSmaller(Entry& entry, const Texture& texture, std::vector<uint8_t> smaller, int w,
                     int h);

    // Below about 5 % smaller, the resampling costs more than it saves.
    static constexpr float kFullShare = 0.95f;
    bool upload(Entry& entry, const uint8_t* pixels, int w, int h, bool premultiplied,
                bool unpremultiply);

    SDL_Renderer* renderer_;
    Options options_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<uint8_t> staging_; // reused for converted or padded pixels
    float downscale_ = 1;
};

// One row of RGBA pixels, premultiplied colour turned back to straight alpha.
void unpremultiplyRow(const uint8_t* in, size_t pixelCount, uint8_t* out);

} // namespace pilo
