/*
 * Looks up a character's bitmap in two constant tables and a handful of single glyphs. The
 * pointers handed out refer to constants, so they stay valid for the whole run and are not to be
 * freed.
 */
#include "engine/tiny_font.h"

namespace pilo {
namespace {

// Indexed by the digit's value, so the entries must stay in order from 0 to 9: '7' - '0' picks
// entry 7.
constexpr TinyGlyph kDigits[10] = {
    {{7, 5, 5, 5, 7}}, {{2, 6, 2, 2, 7}}, {{7, 1, 7, 4, 7}}, {{7, 1, 3, 1, 7}}, {{5, 5, 7, 1, 1}},
    {{7, 4, 7, 1, 7}}, {{7, 4, 7, 5, 7}}, {{7, 1, 1, 2, 2}}, {{7, 5, 7, 5, 7}}, {{7, 5, 7, 1, 7}},
};

// Indexed by distance from 'A' or 'a', so a letter's place in the table matters, not its trailing
// comment. Both 'G' and 'g' pick entry 6. The subtraction relies on letters having consecutive
// codes, as in ASCII.
constexpr TinyGlyph kLetters[26] = {
    {{2, 5, 7, 5, 5}}, // A
    {{6, 5, 6, 5, 6}}, // B
    {{3, 4, 4, 4, 3}}, // C
    {{6, 5, 5, 5, 6}}, // D
    {{7, 4, 6, 4, 7}}, // E
    {{7, 4, 6, 4, 4}}, // F
    {{3, 4, 5, 5, 3}}, // G
    {{5, 5, 7, 5, 5}}, // H
    {{7, 2, 2, 2, 7}}, // I
    {{1, 1, 1, 5, 2}}, // J
    {{5, 5, 6, 5, 5}}, // K
    {{4, 4, 4, 4, 7}}, // L
    {{5, 7, 7, 5, 5}}, // M
    {{6, 5, 5, 5, 5}}, // N
    {{2, 5, 5, 5, 2}}, // O
    {{6, 5, 6, 4, 4}}, // P
    {{2, 5, 5, 6, 3}}, // Q
    {{6, 5, 6, 5, 5}}, // R
    {{3, 4, 2, 1, 6}}, // S
    {{7, 2, 2, 2, 2}}, // T
    {{5, 5, 5, 5, 7}}, // U
    {{5, 5, 5, 5, 2}}, // V
    {{5, 5, 7, 7, 5}}, // W
    {{5, 5, 2, 5, 5}}, // X
    {{5, 5, 2, 2, 2}}, // Y
    {{7, 1, 2, 4, 7}}, // Z
};

constexpr TinyGlyph kSpace{{0, 0, 0, 0, 0}};
constexpr TinyGlyph kDot{{0, 0, 0, 0, 2}};
constexpr TinyGlyph kColon{{0, 2, 0, 2, 0}};
constexpr TinyGlyph kSlash{{1, 1, 2, 4, 4}};
constexpr TinyGlyph kMinus{{0, 0, 7, 0, 0}};
constexpr TinyGlyph kPercent{{5, 1, 2, 4, 5}};

} // namespace

const TinyGlyph* tinyGlyph(char c)
{
    if (c >= '0' && c <= '9') {
        return &kDigits[c - '0'];
    }
    if (c >= 'A' && c <= 'Z') {
        return &kLetters[c - 'A'];
    }
    if (c >= 'a' && c <= 'z') {
        return &kLetters[c - 'a'];
    }
    switch (c) {
    case ' ':
        return &kSpace;
    case '.':
        return &kDot;
    case ':':
        return &kColon;
    case '/':
        return &kSlash;
    case '-':
        return &kMinus;
    case '%':
        return &kPercent;
    // Callers must check for null before reading rows; this differs from a space, which has a
    // glyph.
    default:
        return nullptr;
    }
}

} // namespace pilo
