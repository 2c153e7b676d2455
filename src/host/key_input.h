#pragma once

#include "common/desktop_settings.h"
#include "host/key_repeat.h"

#include <string>

namespace pilo {

class PlayLayer;

// Keys that work the menus' focus: arrows, the press keys and the back keys.
bool isFocusKey(const std::string& name);

// Keys act through the same operations as the on-screen controls, so the same rules
// hold. In play the player's bound keys move, drop, turn, hold and pause (and the pause
// key resumes); today's second keys (return, X, Z, shift, escape) work while unbound.
// On menus and panels the arrows move the focus, return or space presses it and escape
// takes the back or home button. A game pad's A and B are press and back on menus,
// hard drop and turn in play; X and Y hold; start pauses. The desktop program and the
// web page turn their own key codes into the names first.
class KeyInput {
public:
    void key(const std::string& name, bool down);
    // Runs the player's own key repeat, when it is not today's.
    void tick(float dt);
    // Keeps a focus on a button of the running screen (not in play); hides it.
    static void showFocus();
    static void hideFocus();
    // Lets go of every held key, as an unplugged pad does.
    void releaseAll();

private:
    void playKey(PlayLayer& p, const std::string& name, bool down);
    void move(PlayLayer& p, int direction, bool down);
    void softDrop(PlayLayer& p, bool down);

    DesktopSettings settings_;
    KeyRepeat repeat_;
};

} // namespace pilo
