/*
 * Pairs SDL objects with their destroy calls through unique_ptr, which skips the deleter for null.
 * Destroying a renderer also frees its textures, so reset texture handles before the renderer they
 * came from.
 */
#pragma once

#include <SDL.h>
#include <memory>

namespace pilo::sdl {

// Owning handles for the SDL objects the backend creates.
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace pilo::sdl
