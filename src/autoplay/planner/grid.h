#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pilo::autoplay {

// The play area as bit rows, for fast what-if placements. Row 0 is the bottom.
struct Grid {
    static constexpr int kRows = 18;
    static constexpr int kColumns = 10;
    static constexpr uint16_t kFull = (1u << kColumns) - 1;

    std::array<uint16_t, kRows> rows{};

    bool empty(int r, int c) const
    {
        return r >= 0 && r < kRows && c >= 0 && c < kColumns && !((rows[size_t(r)] >> c) & 1u);
    }
    void set(int r, int c) { rows[size_t(r)] |= uint16_t(1u << c); }
    // Clears full rows like the game does (rows above drop); returns how many.
    int clearFull()
    {
        int cleared = 0;
        int w = 0;
        for (int r = 0; r < kRows; ++r) {
            if (rows[size_t(r)] == kFull) {
                ++cleared;
            } else {
                rows[size_t(w++)] = rows[size_t(r)];
            }
        }
        for (; w < kRows; ++w) {
            rows[size_t(w)] = 0;
        }
        return cleared;
    }
};

} // namespace pilo::autoplay
