#pragma once

#include <string>

namespace pilo::desktop {

// Names the script and the keyboard share ("left", "space", ...); empty when unused.
std::string keyNameFor(int sdlKeycode);
std::string keyNameForButton(int sdlControllerButton);

// Keys act through the same operations as the on-screen controls, so the same rules
// hold: in play the arrows are the joystick with its repeat, space the hard drop, up
// or X the turn, C or shift the hold, P or escape the pause; on panels and menus
// escape takes the back or home button.
void handleGameKey(const std::string& name, bool down);

// Keeps the running screen's design area fitted to a resized window.
void refitRunningScreen();

} // namespace pilo::desktop
