#pragma once

#include <string>
#include <string_view>

namespace pilo::desktop {

// The pilo(6) manual page in man(7) roff, written from the same tables as --help.
std::string manPage(std::string_view version);

// Text made safe for a roff line: backslashes, hyphens and leading control characters.
std::string roffEscape(std::string_view text);

} // namespace pilo::desktop
