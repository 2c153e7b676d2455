/*
 * Groups the quads of each recorded frame into runs that share a texture, so that draw() needs one
 * SDL_RenderGeometry call per run. The constructor does the grouping, gets each run's texture from
 * upload() and builds one index list long enough for the longest run. When no renderer can be made
 * it stops early with no frames stored, so ok() has to be checked before draw().
 */
#include "raw_replay.h"

#include "engine/texture.h"

#include <cstdio>

namespace pilo::bench {

RawReplay::RawReplay(const std::vector<Frame>& frames, int width, int height)
{
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
        std::fprintf(stderr, "pilo-bench: no software renderer: %s\n", SDL_GetError());
        return;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    SDL_UpdateTexture(white_, nullptr, white, 4);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);

    size_t most = 0;
    for (const Frame& f : frames) {
        auto& runs = frames_.emplace_back();
        const Texture* current = nullptr;
        for (size_t i = 0; i < f.size(); ++i) {
            const auto& q = f[i];
            // The i == 0 test matters because null is also the texture of an untextured quad:
            // without it a frame that starts with one would open no run, and back() would be
            // called on an empty vector.
            if (i == 0 || q.texture != current) {
                current = q.texture;
                runs.push_back({upload(q.texture), {}});
            }
            for (const Vertex& v : q.quad.v) {
                runs.back().vertices.push_back(
                    {{v.x, v.y},
                     {v.color.r, v.color.g, v.color.b, v.color.a},
                     q.texture ? SDL_FPoint{v.u, v.v} : SDL_FPoint{0.5f, 0.5f}});
            }
        }
        for (const Run& r : runs) {
            most = std::max(most, r.vertices.size() / 4);
        }
    }
    // Two triangles per quad: quad 1 gives 4, 5, 6, 4, 6, 7. Indices count from the start of a
    // run's own vertices, so every run can use the front of this one list.
    for (size_t q = 0; q < most; ++q) {
        const int base = int(q * 4);
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(base + i);
        }
    }
}

RawReplay::~RawReplay()
{
    // Textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    for (auto& [engine, sdl] : textures_) {
        SDL_DestroyTexture(sdl);
    }
    if (white_) {
        SDL_DestroyTexture(white_);
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

SDL_Texture* RawReplay::upload(const Texture* texture)
{
    if (!texture) {
        return white_;
    }
    for (auto& [engine, sdl] : textures_) {
        if (engine == texture) {
            return sdl;
        }
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->pixelsWide(), texture->pixelsHigh());
    if (t) {
        SDL_UpdateTexture(t, nullptr, texture->pixels().data(), texture->pixelsWide() * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    // A failed creation is stored as null too, so it is not tried again for later quads with the
    // same texture.
    textures_.emplace_back(texture, t);
    return t;
}

void RawReplay::draw(size_t frame)
{
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Frame numbers wrap: with 3 frames, 7 draws frame 1. At least one frame must be stored, or
    // the modulo divides by zero.
    for (const Run& r : frames_[frame % frames_.size()]) {
        SDL_RenderGeometry(renderer_, r.texture, r.vertices.data(), int(r.vertices.size()),
                           indices_.data(), int(r.vertices.size() / 4 * 6));
    }
    SDL_RenderPresent(renderer_);
}

} // namespace pilo::bench
