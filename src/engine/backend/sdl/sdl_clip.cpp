/*
 * Clips a textured, coloured quad to a rectangle, interpolating position, texture coordinates and
 * colour at the cuts. clipQuadToRect runs clipAgainst once per edge, each pass reading the corners
 * the previous one wrote, and between makes the new corners. reachesOutside tells whether any
 * corner lies beyond the rectangle. Both treat a corner exactly on an edge as inside.
 */
#include "engine/backend/sdl/sdl_clip.h"

#include <cmath>

namespace pilo::sdl {
namespace {

Uint8 mix(Uint8 a, Uint8 b, float t)
{
    return Uint8(std::lround(float(a) + (float(b) - float(a)) * t));
}

SDL_Vertex between(const SDL_Vertex& a, const SDL_Vertex& b, float t)
{
    SDL_Vertex v;
    v.position = {a.position.x + (b.position.x - a.position.x) * t,
                  a.position.y + (b.position.y - a.position.y) * t};
    v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
                   a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
    v.color = {mix(a.color.r, b.color.r, t), mix(a.color.g, b.color.g, t),
               mix(a.color.b, b.color.b, t), mix(a.color.a, b.color.a, t)};
    return v;
}

// One edge of the rectangle: keeps the side where distance() >= 0.
template <typename Distance>
size_t clipAgainst(const SDL_Vertex* in, size_t count, SDL_Vertex* out, Distance distance)
{
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        const SDL_Vertex& a = in[i];
        // The modulo closes the polygon by pairing the last corner with the first.
        const SDL_Vertex& b = in[(i + 1) % count];
        const float da = distance(a), db = distance(b);
        if (da >= 0) {
            out[n++] = a;
        }
        if ((da >= 0) != (db >= 0)) {
            // One distance is negative and the other is not, so da - db cannot be zero. With da =
            // 3 and db = -1, t is 3 / 4: the cut lies three quarters of the way from a to b.
            out[n++] = between(a, b, da / (da - db));
        }
    }
    return n;
}

} // namespace

bool reachesOutside(const SDL_Vertex* corners, size_t count, ClipRect r)
{
    for (size_t i = 0; i < count; ++i) {
        const SDL_FPoint p = corners[i].position;
        if (p.x < r.left || p.y < r.top || p.x > r.right || p.y > r.bottom) {
            return true;
        }
    }
    return false;
}

size_t clipQuadToRect(const SDL_Vertex (&in)[4], ClipRect r, SDL_Vertex (&out)[8])
{
    // Each edge adds at most one corner to a convex polygon: 4 become at most 8.
    SDL_Vertex a[8], b[8];
    size_t n = clipAgainst(in, 4, a, [&r](const SDL_Vertex& v) { return v.position.x - r.left; });
    // The buffers alternate because a pass still reads its input while it writes.
    n = clipAgainst(a, n, b, [&r](const SDL_Vertex& v) { return r.right - v.position.x; });
    n = clipAgainst(b, n, a, [&r](const SDL_Vertex& v) { return v.position.y - r.top; });
    n = clipAgainst(a, n, out, [&r](const SDL_Vertex& v) { return r.bottom - v.position.y; });
    // Zero when the whole quad lies beyond one edge; the passes after that one then loop over
    // nothing.
    return n;
}

} // namespace pilo::sdl
