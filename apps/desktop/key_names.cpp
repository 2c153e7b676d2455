/*
 * Maps SDL key codes and controller buttons to names by stateless lookup: twin keys such as the
 * two shifts share one name, and pad buttons other than back carry a pad_ prefix that keeps them
 * apart from keys.
 */
#include "key_names.h"

#include <SDL.h>

namespace pilo::desktop {

std::string keyNameFor(int key)
{
    // SDL's letter codes are the consecutive lower-case ASCII values, so the offset picks the
    // letter: SDLK_c lies 2 past SDLK_a and gives "c".
    if (key >= SDLK_a && key <= SDLK_z) {
        return std::string(1, char('a' + (key - SDLK_a)));
    }
    // Only the main row's digits fall in this range; keypad digits have codes of their own and end
    // up empty.
    if (key >= SDLK_0 && key <= SDLK_9) {
        return std::string(1, char('0' + (key - SDLK_0)));
    }
    switch (key) {
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    case SDLK_SPACE:
        return "space";
    case SDLK_ESCAPE:
        return "escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "return";
    case SDLK_BACKSPACE:
        return "backspace";
    case SDLK_TAB:
        return "tab";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return "shift";
    case SDLK_F3:
        return "f3";
    case SDLK_F11:
        return "f11";
    default:
        return {};
    }
}

std::string keyNameForButton(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "pad_left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "pad_right";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "pad_down";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "pad_up";
    case SDL_CONTROLLER_BUTTON_A:
        return "pad_a";
    case SDL_CONTROLLER_BUTTON_B:
        return "pad_b";
    case SDL_CONTROLLER_BUTTON_X:
        return "pad_x";
    case SDL_CONTROLLER_BUTTON_Y:
        return "pad_y";
    case SDL_CONTROLLER_BUTTON_START:
        return "pad_start";
    case SDL_CONTROLLER_BUTTON_BACK:
        // Shares the keyboard's name, so callers cannot tell this button from the escape key.
        return "escape";
    default:
        return {};
    }
}

} // namespace pilo::desktop
