#pragma once

#include <string>

namespace pilo::desktop {

// Names the script and the keyboard share ("left", "space", "a", ...); empty when unused.
std::string keyNameFor(int sdlKeycode);
std::string keyNameForButton(int sdlControllerButton);

} // namespace pilo::desktop
