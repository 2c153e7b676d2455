/*
 * Turns SDL keys and controller buttons into short names and acts on those names for whichever
 * screen is running. handleGameKey sends them to playKey during a game; elsewhere they go to the
 * focus first, and the back keys then leave for the menu. The running screen is looked up anew on
 * each call and no state is kept here: whether a panel is up is read from the shared GameStatus.
 */
#include "key_input.h"

#include "common/common.h"
#include "common/focus_ring.h"
#include "common/running_screen.h"
#include "engine/director.h"
#include "play/play_layer.h"
#include "screens/help_screen.h"
#include "screens/options_screen.h"
#include "screens/stage_select.h"

#include <SDL.h>
#include <optional>

namespace pilo::desktop {
namespace {

bool isBack(const std::string& name)
{
    return name == "escape" || name == "backspace" || name == "pad_b";
}

bool isPress(const std::string& name)
{
    return name == "return" || name == "space" || name == "pad_a";
}

// The controller's direction pad arrives under these same four names, so it needs no case of its
// own.
std::optional<focus::Direction> directionOf(const std::string& name)
{
    using D = focus::Direction;
    if (name == "up") {
        return D::Up;
    }
    if (name == "down") {
        return D::Down;
    }
    if (name == "left") {
        return D::Left;
    }
    if (name == "right") {
        return D::Right;
    }
    return std::nullopt;
}

// Arrows move the focus and the press keys press it; true when the key was one of them.
bool menuKey(Common& screen, const std::string& name)
{
    if (auto direction = directionOf(name)) {
        focus::move(screen, *direction);
        return true;
    }
    if (isPress(name)) {
        // hideFocus may have taken the focus away, so it is ensured before the press goes to it.
        focus::ensure(screen);
        focus::press(screen);
        return true;
    }
    return false;
}

// While this is true, keys work the panel's focus instead of the block.
bool panelUp()
{
    const GameStatus* st = GameStatus::sharedInstance();
    return st->paused || st->playEnded;
}

void playKey(PlayLayer& p, const std::string& name, bool down)
{
    GameStatus* st = GameStatus::sharedInstance();
    // B turns the block in play and is a back key only on the panels.
    const bool back = isBack(name) && (name != "pad_b" || panelUp());
    // With no panel up, pad_b is not a back key and falls through to the turn below. P is tested
    // apart because isBack does not know it.
    if (back || name == "p") {
        // The release is swallowed here, so one stroke does not pause and resume at once.
        if (!down) {
            return;
        }
        // Paused is tested before ended, so resuming wins if both are set.
        if (st->paused) {
            p.selDoResume();
        } else if (st->playEnded) {
            // P leaves the result panel up: only a back key quits from it.
            if (name != "p") {
                p.selQuitGame();
            }
        } else {
            p.selPauseMenu();
        }
        return;
    }
    // The other keys stop here while a panel is up: Space presses the focused item and cannot drop
    // the block.
    if (panelUp()) {
        if (down) {
            menuKey(p, name);
        }
        return;
    }
    // Left, right and down need the release as well as the press, so they come before the test
    // that drops releases.
    if (name == "left" || name == "right") {
        const bool left = name == "left";
        if (down) {
            (left ? p.leftRepeatTime : p.rightRepeatTime) = 2.0f;
            left ? p.onTouchingLeftBt() : p.onTouchingRightBt();
        } else {
            (left ? p.leftRepeatTime : p.rightRepeatTime) = 0;
            left ? p.offTouchingLeftBt() : p.offTouchingRightBt();
        }
    } else if (name == "down") {
        down ? p.onTouchingDropBt() : p.offTouchingDropBt();
    } else if (!down) {
        // From here on a key acts once, on its press.
        return;
    } else if (name == "space" || name == "return" || name == "pad_a") {
        p.blockFall();
    } else if (name == "up" || name == "x" || name == "z" || name == "pad_b") {
        p.blockRotate();
    } else if (name == "c" || name == "shift" || name == "pad_x" || name == "pad_y") {
        if (st->playing) {
            p.currentBlockHold();
        }
    }
}

} // namespace

// Expects SDL key codes, not scan codes. A key without a name gives an empty string, which matches
// nothing in handleGameKey.
std::string keyNameFor(int key)
{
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
        return "return";
    case SDLK_BACKSPACE:
        return "backspace";
    case SDLK_x:
        return "x";
    case SDLK_z:
        return "z";
    case SDLK_c:
        return "c";
    case SDLK_p:
        return "p";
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
        return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "right";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "up";
    case SDL_CONTROLLER_BUTTON_A:
        return "pad_a";
    case SDL_CONTROLLER_BUTTON_B:
        return "pad_b";
    case SDL_CONTROLLER_BUTTON_X:
        return "pad_x";
    case SDL_CONTROLLER_BUTTON_Y:
        return "pad_y";
    // Start and Back borrow keyboard names and so follow their rules: on the result panel Start,
    // as P, does nothing, while Back, as Escape, quits.
    case SDL_CONTROLLER_BUTTON_START:
        return "p";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "escape";
    default:
        return {};
    }
}

void handleGameKey(const std::string& name, bool down)
{
    Common* screen = runningScreen();
    if (!screen) {
        return;
    }
    // Tested before releases are dropped, because playKey needs them to stop a sideways move or a
    // soft drop.
    if (auto* play = dynamic_cast<PlayLayer*>(screen)) {
        playKey(*play, name, down);
        return;
    }
    if (!down) {
        return;
    }
    // A key the focus has used goes no further, and of the rest only back keys pass.
    if (menuKey(*screen, name) || !isBack(name)) {
        return;
    }
    // Only these three screens go back to the menu; on another one a back key does nothing.
    if (auto* stages = dynamic_cast<GameAction*>(screen)) {
        stages->moveToMenuScene();
    } else if (auto* options = dynamic_cast<Option*>(screen)) {
        options->moveToMenuScene();
    } else if (auto* help = dynamic_cast<Help*>(screen)) {
        help->moveToMenuScene();
    }
}

// Letters such as P, X and C are not focus keys, though playKey uses them.
bool isFocusKey(const std::string& name)
{
    return directionOf(name) || isPress(name) || isBack(name);
}

void showFocus()
{
    Common* screen = runningScreen();
    if (!screen) {
        return;
    }
    // In play the arrows steer the block; only the panels take the focus there.
    if (dynamic_cast<PlayLayer*>(screen) && !panelUp()) {
        return;
    }
    focus::ensure(*screen);
}

void hideFocus()
{
    if (Common* screen = runningScreen()) {
        focus::hide(screen);
    }
}

// Does nothing when no screen is running.
void refitRunningScreen()
{
    if (Common* screen = runningScreen()) {
        screen->refitToWindow();
    }
}

} // namespace pilo::desktop
