#pragma once

#include <array>
#include <cstdint>

namespace pilo {

// A 3 x 5 pixel font for the engine's own read-outs: digits, capital letters (small
// ones draw as capitals) and a little punctuation. Each row holds three bits, the
// leftmost column in bit 2.
struct TinyGlyph {
    std::array<uint8_t, 5> rows;
};

inline constexpr int kTinyGlyphWidth = 3;
inline constexpr int kTinyGlyphHeight = 5;

// Null for a character the font lacks; a space is a glyph with no pixels.
const TinyGlyph* tinyGlyph(char c);

} // namespace pilo
