/*
 * Supplies the small value types that layout, drawing and hit tests compute with. A node's local
 * area becomes an Affine, products of those carry it into the world, and Rect answers whether a
 * point lies inside. All fields are plain floats or bytes, and equality is exact, with no
 * tolerance for rounding.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace pilo {

struct Vec2 {
    float x = 0;
    float y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::hypot(x, y); }
};

struct Size {
    float width = 0;
    float height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    // Edges count as outside, as every hit test of the game expects.
    constexpr bool containsStrict(Vec2 p) const
    {
        return p.x > minX() && p.x < maxX() && p.y > minY() && p.y < maxY();
    }
    constexpr bool contains(Vec2 p) const
    {
        // Edges count as inside here: with origin (0, 0) and size 10 by 10, the point (10, 5)
        // passes, while containsStrict refuses it. A negative width or height contains nothing.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after o (o first, then this)
    constexpr Affine operator*(const Affine& o) const
    {
        // Order matters: a move by (10, 0) times a scale by 2 takes (3, 0) to (16, 0), while the
        // swapped product gives (26, 0).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverted() const
    {
        const float det = a * d - b * c;
        // A transform with a zero scale has no inverse; the caller gets the identity instead of a
        // division by zero.
        if (det == 0) {
            return {};
        }
        const float id = 1.0f / det;
        // Scale 2 with offset (10, 4) inverts to scale 0.5 with offset (-5, -2), so (12, 6) goes
        // back to (1, 1).
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    static constexpr Affine identity() { return {}; }
};

} // namespace pilo
