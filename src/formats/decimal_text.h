#pragma once

#include <string>
#include <string_view>

namespace pilo {

// A whole text as a number, exactly (the nearest representable value), whatever the
// process's locale: an optional '-', digits with an optional '.' and exponent, or
// inf, infinity, nan (any case). No '+', no spaces, no hexadecimal. A finite text whose
// value overflows, or underflows to zero, is refused. `out` is untouched on refusal.
bool readDecimal(std::string_view text, double& out);
bool readDecimal(std::string_view text, float& out);

// The shortest text that reads back to the same value, as std::to_chars writes it (fixed
// or scientific, whichever is shorter, fixed on a tie; "inf", "-inf", "nan"), whatever
// the process's locale. Not every standard library we build with has a floating to_chars.
std::string writeDecimal(double value);
std::string writeDecimal(float value);

} // namespace pilo
