#pragma once

#include "engine/backend/sdl/sdl_handles.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pilo {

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
    };
    SdlTextureCache(SDL_Renderer* renderer, Options options);

    // Null when SDL could not make the texture (logged once per version).
    SDL_Texture* get(const Texture& texture);
    // Textures uploaded from now on are kept at this share of their size (at most 1):
    // where the nearest texel is sampled, a picture drawn smaller than its pixels loses
    // thin strokes unless its texels are already about one to a pixel. Texture
    // coordinates are fractions, so they hold at any size.
    void setDownscale(float share) { downscale_ = std::clamp(share, 0.25f, 1.0f); }
    void forget(uint64_t textureId) { entries_.erase(textureId); }
    size_t size() const { return entries_.size(); }

    // The blend mode for textures uploaded as premultiplied.
    static SDL_BlendMode premultipliedBlendMode();

private:
    struct Entry {
        sdl::TexturePtr texture;
        uint32_t version = 0;
    };
    bool upload(Entry& entry, const Texture& texture);

    SDL_Renderer* renderer_;
    Options options_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<uint8_t> staging_; // reused for converted or padded pixels
    float downscale_ = 1;
};

// One row of RGBA pixels, premultiplied colour turned back to straight alpha.
void unpremultiplyRow(const uint8_t* in, size_t pixelCount, uint8_t* out);

} // namespace pilo
