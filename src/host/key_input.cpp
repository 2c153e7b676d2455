/*
 * Routes named key and pad events to whatever screen is running. A PlayLayer gets its events
 * through playKey, releases included; on other screens a press is offered to a KeyCapture first,
 * then to the focus ring, then to back navigation. Settings are reloaded at a press, so releases
 * and tick work with the copy the last press left. A held sideways key with the player's own
 * timing lives in repeat_, which tick has to advance with the elapsed time and which stops once
 * the screen or play state no longer allows moves.
 */
#include "host/key_input.h"

#include "common/focus_ring.h"
#include "common/key_capture.h"
#include "common/running_screen.h"
#include "common/screen.h"
#include "engine/director.h"
#include "engine/resources/settings_store.h"
#include "host/back_to_menu.h"
#include "play/play_layer.h"
#include "screens/menu_screen.h"

#include <optional>
#include <string_view>

namespace pilo {
namespace {

bool isBack(const std::string& name)
{
    return name == "escape" || name == "backspace" || name == "pad_b";
}

bool isPress(const std::string& name)
{
    return name == "return" || name == "space" || name == "pad_a";
}

std::optional<focus::Direction> directionOf(const std::string& name)
{
    using D = focus::Direction;
    // Without its prefix "pad_up" matches like "up", while "pad_a" becomes "a" and matches no
    // direction. The view borrows the characters of name, so nothing is copied.
    const std::string_view arrow =
        std::string_view(name).starts_with("pad_") ? std::string_view(name).substr(4) : name;
    if (arrow == "up") {
        return D::Up;
    }
    if (arrow == "down") {
        return D::Down;
    }
    if (arrow == "left") {
        return D::Left;
    }
    if (arrow == "right") {
        return D::Right;
    }
    return std::nullopt;
}

// Arrows move the focus and the press keys press it; true when the key was one of them.
bool menuKey(Screen& screen, const std::string& name)
{
    if (auto direction = directionOf(name)) {
        focus::move(screen, *direction);
        return true;
    }
    if (isPress(name)) {
        // A press may come before any arrow, so a focus is ensured before it is pressed.
        focus::ensure(screen);
        focus::press(screen);
        return true;
    }
    return false;
}

// While this holds, keys work the panel's buttons and not the block.
bool panelUp(const PlayLayer& p)
{
    return p.state().paused || p.state().playEnded;
}

// The game pad's buttons do fixed things in play.
std::optional<KeyAction> padAction(const std::string& name)
{
    if (name == "pad_left") {
        return KeyAction::MoveLeft;
    }
    if (name == "pad_right") {
        return KeyAction::MoveRight;
    }
    if (name == "pad_down") {
        return KeyAction::SoftDrop;
    }
    if (name == "pad_up") {
        return KeyAction::Turn;
    }
    if (name == "pad_a") {
        return KeyAction::HardDrop;
    }
    // Also a back key, but playKey treats it as one only while a panel is up.
    if (name == "pad_b") {
        return KeyAction::Turn;
    }
    if (name == "pad_x" || name == "pad_y") {
        return KeyAction::Hold;
    }
    if (name == "pad_start") {
        return KeyAction::Pause;
    }
    return std::nullopt;
}

} // namespace

bool isFocusKey(const std::string& name)
{
    return directionOf(name) || isPress(name) || isBack(name);
}

void KeyInput::key(const std::string& name, bool down)
{
    Screen* screen = runningScreen();
    if (!screen) {
        return;
    }
    if (down) {
        // Cheap: the store keeps its values in memory. A page that rebinds is seen at once.
        settings_ = DesktopSettings::load(SettingsStore::instance());
    }
    if (auto* play = dynamic_cast<PlayLayer*>(screen)) {
        playKey(*play, name, down);
        return;
    }
    // A repeat left over from play must not outlive the play screen, so releases stop it too.
    repeat_.stop();
    if (!down) {
        return;
    }
    // A capturing page gets the name before the focus does; otherwise an arrow or return could not
    // be captured. When it declines, the key goes on as usual.
    if (auto* capture = dynamic_cast<KeyCapture*>(screen); capture && capture->captureKey(name)) {
        return;
    }
    if (menuKey(*screen, name) || !isBack(name)) {
        return;
    }
    // Only when this reports false can a back key become the main menu's quit question.
    if (returnToMenu(screen)) {
        return;
    }
    if (auto* menu = dynamic_cast<MainMenu*>(screen)) {
        menu->askToQuit();
    }
}

void KeyInput::playKey(PlayLayer& p, const std::string& name, bool down)
{
    const GameState& st = p.state();
    // R restarts, unless the player gave it to an action.
    if (name == "r" && !settings_.actionFor(name)) {
        // The release is swallowed as well, but only the press restarts.
        if (down) {
            repeat_.stop();
            p.panels().restartKey();
        }
        return;
    }
    if (panelUp(p)) {
        repeat_.stop();
        if (!down) {
            return;
        }
        const bool pauseKey = settings_.actionFor(name) == KeyAction::Pause || name == "pad_start";
        // Paused is tested first: "pad_b" resumes a paused game but quits an ended one, and
        // "return" falls through to the focused button.
        if (st.paused && (pauseKey || isBack(name))) {
            p.panels().selDoResume();
        } else if (st.playEnded && isBack(name)) {
            p.panels().selQuitGame();
        } else {
            menuKey(p, name);
        }
        return;
    }
    const auto action = name.starts_with("pad_") ? padAction(name) : settings_.actionFor(name);
    if (!action) {
        return;
    }
    // These three actions need the release as well as the press, so they are handled before
    // releases are dropped below.
    switch (*action) {
    case KeyAction::MoveLeft:
        move(p, -1, down);
        return;
    case KeyAction::MoveRight:
        move(p, 1, down);
        return;
    case KeyAction::SoftDrop:
        softDrop(p, down);
        return;
    default:
        break;
    }
    if (!down) {
        return;
    }
    switch (*action) {
    case KeyAction::HardDrop:
        p.hardDrop();
        break;
    case KeyAction::Turn:
        p.turn();
        break;
    case KeyAction::Hold:
        if (st.playing) {
            p.hold();
        }
        break;
    case KeyAction::Pause:
        repeat_.stop();
        p.panels().selPauseMenu();
        break;
    default:
        break;
    }
}

void KeyInput::move(PlayLayer& p, int direction, bool down)
{
    Controls& controls = p.controls();
    if (!down) {
        // Both are released whichever was repeating, since another press may have reloaded the
        // settings in between.
        repeat_.release(direction);
        controls.releaseMove(direction);
        return;
    }
    // The first move is the on-screen button's, with its rules and its repeat.
    controls.pressMove(direction);
    if (settings_.isDefaultRepeat()) {
        return;
    }
    // The player's own timing: the button lets go and the keys repeat by themselves.
    direction < 0 ? controls.offTouchingLeftBt() : controls.offTouchingRightBt();
    // Milliseconds become seconds: a delay of 150 is passed as 0.15.
    repeat_.press(direction, float(settings_.repeatDelayMs) / 1000.0f,
                  float(settings_.repeatIntervalMs) / 1000.0f);
}

void KeyInput::softDrop(PlayLayer& p, bool down)
{
    if (!down) {
        p.controls().offTouchingDropBt();
        return;
    }
    p.controls().onTouchingDropBt();
    // The default leaves the button's own repeat alone; a setting of 40 would pass 0.04.
    if (settings_.softDropMs != DesktopSettings::kDefaultSoftDropMs) {
        p.controls().setDropRepeat(float(settings_.softDropMs) / 1000.0f);
    }
}

void KeyInput::tick(float dt)
{
    const int direction = repeat_.advance(dt);
    if (direction == 0) {
        return;
    }
    auto* p = dynamic_cast<PlayLayer*>(runningScreen());
    // Checked again at each due step, because a panel or another screen can appear without a key
    // event.
    if (!p || panelUp(*p) || !p->state().playing || !p->controls().controlsLive()) {
        repeat_.stop();
        return;
    }
    p->move(direction < 0 ? -1 : 1);
}

void KeyInput::releaseAll()
{
    // In playKey only the sideways and soft drop actions respond to a release, so the other pad
    // buttons need none.
    for (const char* name : {"pad_left", "pad_right", "pad_down"}) {
        key(name, false);
    }
}

void KeyInput::showFocus()
{
    Screen* screen = runningScreen();
    if (!screen) {
        return;
    }
    // In play the arrows steer the block; only the panels take the focus there.
    if (auto* play = dynamic_cast<PlayLayer*>(screen); play && !panelUp(*play)) {
        return;
    }
    focus::ensure(*screen);
}

void KeyInput::hideFocus()
{
    // Unlike showFocus, this also applies during play.
    if (Screen* screen = runningScreen()) {
        focus::hide(screen);
    }
}

} // namespace pilo
