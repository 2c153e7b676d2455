#include "engine/backend/sdl/span_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace pilo::raster {
namespace {

// Positions along a row in fixed point: s and t in [0, 1) and texels up to a few
// thousand keep well inside 64 bits.
constexpr int kFractionBits = 32;
constexpr double kOne = double(int64_t(1) << kFractionBits);

// a * b / 255, rounded to nearest, for a and b in 0..255.
inline unsigned mul255(unsigned a, unsigned b)
{
    const unsigned x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// How a quad's texels land on the target: its colour, and the target's channel order.
struct Paint {
    unsigned cr, cg, cb, ca;
    int rs, gs, bs, as;
    uint32_t alphaBits; // set in every word of a target without alpha
    // Red and blue in the low and third bytes (either way), green in the second and alpha
    // in the top one: the order of nearly every target.
    bool packed = false;

    uint32_t word(unsigned r, unsigned g, unsigned b, unsigned a) const
    {
        return (r << rs) | (g << gs) | (b << bs) | (a << as) | alphaBits;
    }
    // Straight-alpha "over": colour times alpha plus what is there times the rest.
    void blendOnto(uint32_t& out, unsigned r, unsigned g, unsigned b, unsigned a) const
    {
        const uint32_t d = out;
        if (packed) {
            // Red and blue in one word, a byte apart: one multiply for both.
            const unsigned keep = 255 - a;
            const uint32_t s = word(r, g, b, 0);
            uint32_t rb = (s & 0xff00ffu) * a + (d & 0xff00ffu) * keep + 0x800080u;
            rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
            uint32_t gg = ((s >> 8) & 0xffu) * a + ((d >> 8) & 0xffu) * keep + 0x80u;
            gg = ((gg + (gg >> 8)) >> 8) & 0xffu;
            const unsigned outA = a + mul255((d >> 24) & 0xffu, keep);
            out = rb | (gg << 8) | (outA << 24) | alphaBits;
            return;
        }
        const unsigned keep = 255 - a;
        const unsigned dr = (d >> rs) & 0xff, dg = (d >> gs) & 0xff, db = (d >> bs) & 0xff;
        const unsigned da = (d >> as) & 0xff;
        out = word(mul255(r, a) + mul255(dr, keep), mul255(g, a) + mul255(dg, keep),
                   mul255(b, a) + mul255(db, keep), a + mul255(da, keep));
    }
    // A texel tinted by the quad's colour, drawn over (blend) or in place of what is there.
    void put(uint32_t& out, unsigned r, unsigned g, unsigned b, unsigned a, bool blend) const
    {
        r = mul255(r, cr);
        g = mul255(g, cg);
        b = mul255(b, cb);
        a = mul255(a, ca);
        if (!blend || a == 255) {
            out = word(r, g, b, a);
        } else if (a != 0) {
            blendOnto(out, r, g, b, a);
        }
    }
};

// The untinted rows of the usual targets, with the channel order known when compiled:
// a texel is one load, and a copied one a store. SwapRB: red in the third byte of the
// target's words, where a texel has it in the first.
template <bool SwapRB> struct PlainSpan {
    static uint32_t toTarget(uint32_t t)
    {
        if constexpr (SwapRB) {
            return ((t & 0xffu) << 16) | (t & 0xff00ff00u) | ((t >> 16) & 0xffu);
        } else {
            return t;
        }
    }
    // `ca`: the quad's opacity (its colour is white).
    static void draw(uint32_t* row, int xa, int xb, int64_t uf, int64_t vf, int64_t uStep,
                     int64_t vStep, const Source& src, bool blend, uint32_t alphaBits, unsigned ca)
    {
        const int texW = src.width, texH = src.height;
        for (int x = xa; x < xb; ++x, uf += uStep, vf += vStep) {
            const int ti = std::clamp(int(uf >> kFractionBits), 0, texW - 1);
            const int tj = std::clamp(int(vf >> kFractionBits), 0, texH - 1);
            uint32_t t;
            std::memcpy(&t, src.rgba + size_t(tj) * size_t(src.pitch) + size_t(ti) * 4, 4);
            unsigned a = t >> 24;
            if (ca != 255) {
                a = mul255(a, ca);
                t = (t & 0x00ffffffu) | (a << 24);
            }
            if (!blend || a == 255) {
                row[x] = toTarget(t) | alphaBits;
                continue;
            }
            if (a == 0) {
                continue;
            }
            const uint32_t s = toTarget(t), d = row[x];
            const unsigned keep = 255 - a;
            uint32_t rb = (s & 0xff00ffu) * a + (d & 0xff00ffu) * keep + 0x800080u;
            rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
            uint32_t gg = ((s >> 8) & 0xffu) * a + ((d >> 8) & 0xffu) * keep + 0x80u;
            gg = ((gg + (gg >> 8)) >> 8) & 0xffu;
            const unsigned outA = a + mul255((d >> 24) & 0xffu, keep);
            row[x] = rb | (gg << 8) | (outA << 24) | alphaBits;
        }
    }
};

// More than a texel a pixel along either of the target's axes: the nearest texel would
// skip texels, and a thin stroke between two pixel centres would be lost. Drawn at the
// kept copy's own scale, larger, or turned at it (the menu's light), every texel shows.
bool minifies(double ux, double uy, double vx, double vy)
{
    constexpr double kMost = 1.02; // a texel a pixel, give or take a window's rounding
    return ux * ux + vx * vx > kMost * kMost || uy * uy + vy * vy > kMost * kMost;
}

bool sameColor(const Color4& a, const Color4& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The interval of x (pixel centres) where k + slope * x lies in [0, 1), intersected with
// [lo, hi]; empty when lo > hi after.
void keepInUnit(double k, double slope, double& lo, double& hi)
{
    if (slope == 0) {
        if (k < 0 || k >= 1) {
            lo = 1;
            hi = 0;
        }
        return;
    }
    double a = -k / slope, b = (1 - k) / slope;
    if (a > b) {
        std::swap(a, b);
    }
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// The colour between the four texels around (u, v), in texels in fixed point with the
// texel centres on whole values; weighted by alpha, as premultiplied filtering is, and
// given back straight. Edges repeat the outermost texels.
void sampleLinear(const Source& source, int64_t u, int64_t v, unsigned& r, unsigned& g, unsigned& b,
                  unsigned& a)
{
    const int i0 = int(u >> kFractionBits), j0 = int(v >> kFractionBits);
    const unsigned fx = unsigned((u >> (kFractionBits - 8)) & 0xff);
    const unsigned fy = unsigned((v >> (kFractionBits - 8)) & 0xff);
    const int xa = std::clamp(i0, 0, source.width - 1),
              xb = std::clamp(i0 + 1, 0, source.width - 1);
    const int ya = std::clamp(j0, 0, source.height - 1),
              yb = std::clamp(j0 + 1, 0, source.height - 1);
    const uint8_t* rowA = source.rgba + size_t(ya) * size_t(source.pitch);
    const uint8_t* rowB = source.rgba + size_t(yb) * size_t(source.pitch);
    const uint8_t* texels[4] = {rowA + size_t(xa) * 4, rowA + size_t(xb) * 4, rowB + size_t(xa) * 4,
                                rowB + size_t(xb) * 4};
    const unsigned weights[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy,
                                 fx * fy};
    unsigned sr = 0, sg = 0, sb = 0, sa = 0;
    for (int k = 0; k < 4; ++k) {
        const uint8_t* t = texels[k];
        const unsigned w = weights[k], ta = t[3];
        sa += w * ta;
        sr += w * mul255(t[0], ta);
        sg += w * mul255(t[1], ta);
        sb += w * mul255(t[2], ta);
    }
    a = (sa + 32768) >> 16;
    if (a == 0) {
        r = g = b = 0;
        return;
    }
    const auto straight = [a](unsigned premultiplied) {
        return std::min(255u, (((premultiplied + 32768) >> 16) * 255 + a / 2) / a);
    };
    r = straight(sr);
    g = straight(sg);
    b = straight(sb);
}

} // namespace

bool drawQuad(const Target& target, const Source* source, const Quad& quad, bool blend,
              const std::function<const Source*()>& whole)
{
    const Vertex &bl = quad.v[0], &br = quad.v[1], &tr = quad.v[2], &tl = quad.v[3];
    if (!sameColor(bl.color, br.color) || !sameColor(bl.color, tr.color) ||
        !sameColor(bl.color, tl.color)) {
        return false;
    }
    // A parallelogram in position (give or take the pixel that snapping each corner to
    // the pixel grid moves it) and in texture coordinates, or another way of drawing. The
    // picture spans the parallelogram of the bottom-left corner's two edges.
    constexpr float kSlack = 2.0f;
    if (std::fabs(bl.x + tr.x - br.x - tl.x) > kSlack ||
        std::fabs(bl.y + tr.y - br.y - tl.y) > kSlack ||
        std::fabs(bl.u + tr.u - br.u - tl.u) > 1e-5f ||
        std::fabs(bl.v + tr.v - br.v - tl.v) > 1e-5f) {
        return false;
    }
    const double e1x = double(br.x) - bl.x, e1y = double(br.y) - bl.y; // along s
    const double e2x = double(tl.x) - bl.x, e2y = double(tl.y) - bl.y; // along t
    const double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-9) {
        return true; // no area: nothing to draw
    }
    // s and t as linear functions of the pixel point.
    const double sx = e2y / det, sy = -e2x / det, s0 = -(double(bl.x) * sx + double(bl.y) * sy);
    const double tx = -e1y / det, ty = e1x / det, t0 = -(double(bl.x) * tx + double(bl.y) * ty);
    int texW = 1, texH = 1;
    double ux = 0, uy = 0, u0 = 0, vx = 0, vy = 0, v0 = 0;
    // Texture coordinates in texels, as linear functions of the pixel point.
    const auto mapOnto = [&](const Source* s) {
        texW = s ? s->width : 1;
        texH = s ? s->height : 1;
        const double du1 = (double(br.u) - bl.u) * texW, du2 = (double(tl.u) - bl.u) * texW;
        const double dv1 = (double(br.v) - bl.v) * texH, dv2 = (double(tl.v) - bl.v) * texH;
        ux = sx * du1 + tx * du2;
        uy = sy * du1 + ty * du2;
        u0 = double(bl.u) * texW + s0 * du1 + t0 * du2;
        vx = sx * dv1 + tx * dv2;
        vy = sy * dv1 + ty * dv2;
        v0 = double(bl.v) * texH + s0 * dv1 + t0 * dv2;
    };
    mapOnto(source);
    // A texel a pixel, upright: the nearest texel is the picture's own, as GL ES draws it;
    // anything scaled or turned is filtered as GL ES filters it, between the four nearest
    // texels of the whole picture, so that no thin stroke falls between two pixel centres
    // and is lost.
    const bool linear = source && minifies(ux, uy, vx, vy);
    const Source* larger = linear && whole ? whole() : nullptr;
    if (larger && larger->rgba != source->rgba) {
        source = larger;
        mapOnto(source);
    }

    float minX = bl.x, maxX = bl.x, minY = bl.y, maxY = bl.y;
    for (const Vertex& c : quad.v) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const PixelRect& clip = target.clip;
    const int cx0 = std::max({clip.x0, 0, int(std::floor(minX)) - 1});
    const int cx1 = std::min({clip.x1, target.width, int(std::ceil(maxX)) + 1});
    const int cy0 = std::max({clip.y0, 0, int(std::floor(minY)) - 1});
    const int cy1 = std::min({clip.y1, target.height, int(std::ceil(maxY)) + 1});
    if (cx0 >= cx1 || cy0 >= cy1) {
        return true;
    }

    const Paint paint{bl.color.r,
                      bl.color.g,
                      bl.color.b,
                      bl.color.a,
                      target.rShift,
                      target.gShift,
                      target.bShift,
                      target.aShift,
                      target.hasAlpha ? 0 : (0xffu << target.aShift),
                      target.gShift == 8 && target.aShift == 24 &&
                          ((target.rShift == 0 && target.bShift == 16) ||
                           (target.rShift == 16 && target.bShift == 0))};
    const bool white = paint.cr == 255 && paint.cg == 255 && paint.cb == 255;
    const bool plain = white && paint.ca == 255;
    // Texels read as words need the bytes of a little-endian word.
    const bool fast = paint.packed && std::endian::native == std::endian::little;
    // Along a row every value steps by a whole fixed-point amount from its value at x = 0,
    // so a pixel's texel is the same wherever a clipped row starts.
    const auto fixed = [](double v) { return int64_t(std::llround(v * kOne)); };
    const int64_t sStep = fixed(sx), tStep = fixed(tx), uStep = fixed(ux), vStep = fixed(vx);
    const int64_t one = int64_t(1) << kFractionBits;
    const int64_t half = one >> 1;
    for (int y = cy0; y < cy1; ++y) {
        const double yc = y + 0.5;
        const double sRow = s0 + sy * yc, tRow = t0 + ty * yc;
        double lo = cx0 + 0.5 - 1, hi = cx1 + 0.5;
        keepInUnit(sRow, sx, lo, hi);
        keepInUnit(tRow, tx, lo, hi);
        if (lo > hi) {
            continue;
        }
        // A pixel either way of the bounds, then the exact test at both ends: a row of a
        // parallelogram is one run of pixels.
        int xa = std::max(cx0, int(std::floor(lo - 0.5)) - 1);
        int xb = std::min(cx1, int(std::ceil(hi - 0.5)) + 2);
        const int64_t sBase = fixed(sRow + sx * 0.5), tBase = fixed(tRow + tx * 0.5);
        const auto inside = [&](int x) {
            const int64_t sf = sBase + sStep * x, tf = tBase + tStep * x;
            return sf >= 0 && sf < one && tf >= 0 && tf < one;
        };
        while (xa < xb && !inside(xa)) {
            ++xa;
        }
        while (xb > xa && !inside(xb - 1)) {
            --xb;
        }
        if (xa >= xb) {
            continue;
        }
        int64_t uf = fixed(u0 + uy * yc + ux * 0.5) + uStep * xa;
        int64_t vf = fixed(v0 + vy * yc + vx * 0.5) + vStep * xa;
        auto* row = reinterpret_cast<uint32_t*>(target.pixels + size_t(y) * size_t(target.pitch));
        const auto texelAt = [&](int64_t u, int64_t v) {
            const int ti = std::clamp(int(u >> kFractionBits), 0, texW - 1);
            const int tj = std::clamp(int(v >> kFractionBits), 0, texH - 1);
            return source->rgba + size_t(tj) * size_t(source->pitch) + size_t(ti) * 4;
        };
        if (!source) {
            for (int x = xa; x < xb; ++x) {
                paint.put(row[x], 255, 255, 255, 255, blend);
            }
        } else if (linear) {
            for (int x = xa; x < xb; ++x, uf += uStep, vf += vStep) {
                unsigned r = 0, g = 0, b = 0, a = 0;
                sampleLinear(*source, uf - half, vf - half, r, g, b, a);
                paint.put(row[x], r, g, b, a, blend);
            }
        } else if (white && fast) {
            if (paint.rs == 16) {
                PlainSpan<true>::draw(row, xa, xb, uf, vf, uStep, vStep, *source, blend,
                                      paint.alphaBits, paint.ca);
            } else {
                PlainSpan<false>::draw(row, xa, xb, uf, vf, uStep, vStep, *source, blend,
                                       paint.alphaBits, paint.ca);
            }
        } else if (plain && !blend) {
            for (int x = xa; x < xb; ++x, uf += uStep, vf += vStep) {
                const uint8_t* t = texelAt(uf, vf);
                row[x] = paint.word(t[0], t[1], t[2], t[3]);
            }
        } else if (plain) {
            for (int x = xa; x < xb; ++x, uf += uStep, vf += vStep) {
                const uint8_t* t = texelAt(uf, vf);
                if (t[3] == 255) {
                    row[x] = paint.word(t[0], t[1], t[2], 255);
                } else if (t[3] != 0) {
                    paint.blendOnto(row[x], t[0], t[1], t[2], t[3]);
                }
            }
        } else {
            for (int x = xa; x < xb; ++x, uf += uStep, vf += vStep) {
                const uint8_t* t = texelAt(uf, vf);
                paint.put(row[x], t[0], t[1], t[2], t[3], blend);
            }
        }
    }
    return true;
}

} // namespace pilo::raster
