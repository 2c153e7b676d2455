#pragma once

#include <string>

namespace pilo::desktop {

// Names the script and the keyboard share ("left", "space", ...); empty when unused.
std::string keyNameFor(int sdlKeycode);
std::string keyNameForButton(int sdlControllerButton);

// Keys act through the same operations as the on-screen controls, so the same rules
// hold: in play the arrows are the joystick with its repeat, space the hard drop, up
// or X the turn, C or shift the hold, P or escape the pause (and P or escape again
// resumes). On menus and panels the arrows move the focus, return or space presses
// it and escape takes the back or home button. A game pad's A and B are press and
// back on menus, hard drop and turn in play.
void handleGameKey(const std::string& name, bool down);

// Keys that work the menus' focus: arrows, the press keys and the back keys.
bool isFocusKey(const std::string& name);
// Keeps a focus on a button of the running screen's menus (not in play); hides it.
void showFocus();
void hideFocus();

// Keeps the running screen's design area fitted to a resized window.
void refitRunningScreen();

} // namespace pilo::desktop
