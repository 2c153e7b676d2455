#pragma once

#include <SDL.h>
#include <cstddef>

namespace pilo::sdl {

struct ClipRect {
    float left, top, right, bottom;
};

// A convex quad cut to the rectangle, texture coordinates and colour carried along.
// Writes at most 8 corners to `out` and returns their count (below 3: nothing left).
size_t clipQuadToRect(const SDL_Vertex (&in)[4], ClipRect rect, SDL_Vertex (&out)[8]);

// Whether any corner lies outside the rectangle.
bool reachesOutside(const SDL_Vertex* corners, size_t count, ClipRect rect);

} // namespace pilo::sdl
