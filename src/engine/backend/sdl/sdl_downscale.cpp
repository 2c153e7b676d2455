/*
 * Shrinks RGBA pictures by averaging the source area under each output texel. spans() works out
 * the weights for both axes; downscaleRows() then filters a source row across, adds it into the
 * output rows it touches, and turns the sums back into straight alpha. downscaleRgba() feeds the
 * same path from a picture in memory.
 */
#include "engine/backend/sdl/sdl_downscale.h"

#include <algorithm>
#include <array>

namespace pilo {
namespace {

// Which source texels output texel i covers along one axis, and by how much.
struct Span {
    // weights[k] belongs to source texel first + k; together they add up to 1, but for rounding.
    int first = 0;
    std::vector<float> weights;
};

std::vector<Span> spans(int size, int out)
{
    std::vector<Span> all(static_cast<size_t>(out));
    // Size 5 to 2 gives a step of 2.5: output 0 takes texels 0, 1, 2 at 0.4, 0.4, 0.2, and output
    // 1 takes 2, 3, 4 at 0.2, 0.4, 0.4.
    const double step = double(size) / double(out);
    for (int i = 0; i < out; ++i) {
        const double a = i * step, b = (i + 1) * step;
        Span& s = all[size_t(i)];
        s.first = int(a);
        for (int t = s.first; t < size && t < b; ++t) {
            const double cover = std::min(b, double(t + 1)) - std::max(a, double(t));
            s.weights.push_back(float(cover / step));
        }
    }
    return all;
}

} // namespace

std::vector<uint8_t> downscaleRgba(const uint8_t* pixels, int w, int h, int dw, int dh,
                                   bool premultiplied)
{
    // Without a source the result is clear black at the clamped size, not empty as for a row that
    // comes back null.
    if (!pixels || w <= 0 || h <= 0) {
        dw = std::clamp(dw, 1, std::max(w, 1));
        dh = std::clamp(dh, 1, std::max(h, 1));
        return std::vector<uint8_t>(size_t(dw) * size_t(dh) * 4);
    }
    return downscaleRows([pixels, w](int y) { return pixels + size_t(y) * size_t(w) * 4; }, w, h,
                         dw, dh, premultiplied);
}

std::vector<uint8_t> downscaleRows(const std::function<const uint8_t*(int y)>& sourceRow, int w,
                                   int h, int dw, int dh, bool premultiplied)
{
    // Never enlarging keeps the step at 1 or more, so a source row falls under at most two output
    // rows, which the single shared row below relies on.
    dw = std::clamp(dw, 1, std::max(w, 1));
    dh = std::clamp(dh, 1, std::max(h, 1));
    std::vector<uint8_t> out(size_t(dw) * size_t(dh) * 4);
    if (w <= 0 || h <= 0) {
        return out;
    }
    const auto xs = spans(w, dw), ys = spans(h, dh);
    // Columns first, into premultiplied floats, one source row at a time as the output
    // rows need them: a row shared by two output rows is kept for the second, so no more
    // than a row's worth is held, not the whole picture's.
    std::vector<std::array<float, 4>> filtered(static_cast<size_t>(dw)),
        shared(static_cast<size_t>(dw));
    int sharedRow = -1;
    const auto filterRow = [&](int y, std::vector<std::array<float, 4>>& into) {
        // The pointer is not used past this call, so a source may reuse one buffer for its rows.
        const uint8_t* row = sourceRow(y);
        if (!row) {
            return false;
        }
        for (int x = 0; x < dw; ++x) {
            std::array<float, 4> sum{};
            const Span& s = xs[size_t(x)];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const uint8_t* p = row + size_t(s.first + int(k)) * 4;
                const float a = p[3], wgt = s.weights[k];
                // An opaque red texel averaged with a clear one sums to red 127.5 and alpha 127.5,
                // which the division at the end turns back into full red at half alpha.
                const float m = premultiplied ? 1.0f : a / 255.0f;
                sum[0] += wgt * p[0] * m;
                sum[1] += wgt * p[1] * m;
                sum[2] += wgt * p[2] * m;
                sum[3] += wgt * a;
            }
            into[size_t(x)] = sum;
        }
        return true;
    };
    std::vector<std::array<float, 4>> sums(static_cast<size_t>(dw));
    for (int y = 0; y < dh; ++y) {
        const Span& s = ys[size_t(y)];
        std::fill(sums.begin(), sums.end(), std::array<float, 4>{});
        for (size_t k = 0; k < s.weights.size(); ++k) {
            const int source = s.first + int(k);
            const bool last = k + 1 == s.weights.size();
            const std::vector<std::array<float, 4>>* v = &shared;
            // For 5 rows to 2, output 0 filters rows 0 and 1 into filtered and row 2 into shared;
            // output 1 finds row 2 there and asks only for 3 and 4. Overwriting shared is fine by
            // then, as its old row was already added.
            if (source != sharedRow) {
                // The last row of this output row may be the first of the next one.
                std::vector<std::array<float, 4>>& into = last ? shared : filtered;
                if (!filterRow(source, into)) {
                    return {};
                }
                if (last) {
                    sharedRow = source;
                }
                v = &into;
            }
            for (int x = 0; x < dw; ++x) {
                for (size_t c = 0; c < 4; ++c) {
                    sums[size_t(x)][c] += s.weights[k] * (*v)[size_t(x)][c];
                }
            }
        }
        for (int x = 0; x < dw; ++x) {
            const auto& sum = sums[size_t(x)];
            uint8_t* o = &out[(size_t(y) * size_t(dw) + size_t(x)) * 4];
            const float a = sum[3];
            o[3] = uint8_t(std::clamp(a + 0.5f, 0.0f, 255.0f));
            for (size_t c = 0; c < 3; ++c) {
                // Undoes the alpha weighting; a fully clear texel has no colour to recover and
                // becomes black. Adding 0.5 before the cast rounds to nearest, and the clamp
                // catches float sums slightly over 255.
                const float straight = a > 0 ? sum[c] * 255.0f / a : 0.0f;
                o[c] = uint8_t(std::clamp(straight + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

} // namespace pilo
