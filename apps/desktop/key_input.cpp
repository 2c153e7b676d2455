#include "key_input.h"

#include "common/common.h"
#include "common/running_screen.h"
#include "engine/director.h"
#include "play/play_layer.h"
#include "screens/help_screen.h"
#include "screens/options_screen.h"
#include "screens/stage_select.h"

#include <SDL.h>

namespace pilo::desktop {
namespace {

void playKey(PlayLayer& p, const std::string& name, bool down)
{
    GameStatus* st = GameStatus::sharedInstance();
    const bool panelUp = st->paused || st->playEnded;
    if (name == "escape" || name == "backspace") {
        if (!down) {
            return;
        }
        if (st->paused) {
            p.selDoResume();
        } else if (st->playEnded) {
            p.selQuitGame();
        } else {
            p.selPauseMenu();
        }
        return;
    }
    if (name == "p") {
        if (down && !panelUp) {
            p.selPauseMenu();
        }
        return;
    }
    if (panelUp) {
        return;
    }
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
        return;
    } else if (name == "space" || name == "return") {
        p.blockFall();
    } else if (name == "up" || name == "x" || name == "z") {
        p.blockRotate();
    } else if (name == "c" || name == "shift") {
        if (st->playing) {
            p.currentBlockHold();
        }
    }
}

} // namespace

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
    case SDLK_f:
        return "f";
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
    case SDL_CONTROLLER_BUTTON_B:
        return "up";
    case SDL_CONTROLLER_BUTTON_A:
        return "space";
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y:
        return "c";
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
    if (auto* play = dynamic_cast<PlayLayer*>(screen)) {
        playKey(*play, name, down);
        return;
    }
    if (!down || (name != "escape" && name != "backspace")) {
        return;
    }
    if (auto* stages = dynamic_cast<GameAction*>(screen)) {
        stages->moveToMenuScene();
    } else if (auto* options = dynamic_cast<Option*>(screen)) {
        options->moveToMenuScene();
    } else if (auto* help = dynamic_cast<Help*>(screen)) {
        help->moveToMenuScene();
    }
}

void refitRunningScreen()
{
    refitScreensToWindow();
}

} // namespace pilo::desktop
