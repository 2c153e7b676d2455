#pragma once

#include <string_view>

namespace pilo {

// A whole text as a number, exactly (the nearest representable value), whatever the
// process's locale: an optional '-', digits with an optional '.' and exponent, or
// inf, infinity, nan (any case). No '+', no spaces, no hexadecimal. A finite text whose
// value overflows, or underflows to zero, is refused. `out` is untouched on refusal.
bool readDecimal(std::string_view text, double& out);
bool readDecimal(std::string_view text, float& out);

} // namespace pilo
