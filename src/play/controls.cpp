/*
 * Builds the play screen's touch buttons and turns presses into moves of the falling block. The
 * large pad (joystick type 0) and the bar (other types) both exist all the time, and setJoystick()
 * shows one of them or neither. A sideways press enters through pressMove(), moves the block at
 * once and then re-arms itself through a tagged action on the play layer until releaseMove() or
 * endPresses() ends it. The lit overlay is also the record that a button is held, so handlers read
 * it as state and set it on both layouts together.
 */
#include "play/controls.h"

#include "common/desktop_settings.h"
#include "common/host_services.h"
#include "common/settings_keys.h"
#include "engine/actions/actions.h"
#include "engine/resources/settings_store.h"
#include "play/play_layer.h"

#include <algorithm>
#include <utility>

namespace pilo {
namespace {

// Tags of the pending auto-repeat step of a held button, on the play layer.
constexpr int kLeftRepeatTag = 0x5101;
constexpr int kRightRepeatTag = 0x5102;

// The large pad's places (base units) on a tall screen and on the others.
struct PadPlace {
    // Both heights are the button's centre; tallY is used on a tall screen, y elsewhere.
    float x, tallY, y;
};
constexpr PadPlace kPadLeft{86, 89, 109};
constexpr PadPlace kPadRight{231, 89, 109};
constexpr PadPlace kPadRotate{160, 123, 143};
constexpr PadPlace kPadFall{160, 54, 74};
// What the pad keeps clear: the board's bottom edge and the screen's.
constexpr float kBoardGap = 4;
constexpr float kScreenGap = 4;

// Every press starts from 2.0 s: the first repeat comes after 0.13 s, then every 0.03 s.
float nextRepeatDelay(float current)
{
    // From 2.0 the half is 1.0, not below 1, so the delay is 0.13; half of that is 0.065, so the
    // next is 0.03 and stays there. The result is never 0, which the handlers take to mean
    // released.
    const float halved = current / 2;
    return halved < 1 ? 0.03f : 0.13f;
}

} // namespace

// The lit picture is a hidden child with its own tag, which is how setLit() and isLit() find it
// without a separate reference.
Ref<Sprite> Controls::addButton(const char* pictureName, const char* overlayName, Vec2 basePosition,
                                uint8_t opacity)
{
    // A button without its picture is kept as an empty sprite: it cannot be hit, but the
    // handlers still find it.
    PlayPictures& pictures = layer_.pictures();
    Ref<Sprite> button = pictures.pictureOrEmpty(pictureName);
    button->setPosition(layer_.base(basePosition.x, basePosition.y));
    button->setOpacity(opacity);
    Ref<Sprite> overlay = pictures.pictureOrEmpty(overlayName);
    overlay->setAnchorPoint({0, 0});
    overlay->setPosition(0, 0);
    overlay->setVisible(false);
    button->addChild(overlay, 11, kOverlayTag);
    layer_.designNode->addChild(button, 11);
    return button;
}

void Controls::createJoystick()
{
    const bool t = layer_.geometry().isTallScreen;
    Buttons& pad = nodes_.pad;
    pad.left = addButton("game_bt_left2.png", "game_bt_left_on.png", {}, 128);
    pad.right = addButton("game_bt_right2.png", "game_bt_right_on.png", {}, 128);
    pad.rotate = addButton("game_bt_rotate2.png", "game_bt_rotate_on.png", {}, 128);
    pad.fall = addButton("game_bt_fall2.png", "game_bt_fall_on.png", {}, 128);
    // The pad's buttons are made at the origin and placed only now, because the placing needs the
    // heights of the turn and drop pictures.
    placePad();
    const float y = t ? 58.0f : 78.0f;
    Buttons& bar = nodes_.bar;
    bar.left = addButton("game_bt_left.png", "game_bt_left_on.png", {40, y}, 255);
    bar.right = addButton("game_bt_right.png", "game_bt_right_on.png", {120, y}, 255);
    bar.rotate = addButton("game_bt_rotate.png", "game_bt_rotate_on.png", {200, y}, 255);
    bar.fall = addButton("game_bt_fall.png", "game_bt_fall_on.png", {280, y}, 255);

    // Without a stored choice the type is 1, the bar.
    joystickType_ = SettingsStore::instance().getIntegerForKey(keys::kJoystickType, 1);
    // Read once, when the buttons are made; a later change of the setting does not reach this
    // object by itself. The settings are loaded only on a desktop host.
    touchButtonsHidden_ =
        isDesktopHost() && DesktopSettings::load(SettingsStore::instance()).hideTouchButtons;
    setJoystick();

    PlayPictures& pictures = layer_.pictures();
    auto menu = Menu::create();
    if (auto pause = pictures.menuItem("game_bt_pause.png", "game_bt_pause_on.png",
                                       [this] { layer_.panels().selPauseMenu(); }, {33, 425})) {
        menu->addItem(pause);
    }
    if (auto toggle = pictures.menuItem("game_bt_joypad.png", "game_bt_joypad_on.png",
                                        [this] { selItemJoystick(); }, {288, 227})) {
        // With the touch buttons hidden there is no layout to switch, so the toggle is hidden too.
        // The pause button stays.
        toggle->setVisible(!touchButtonsHidden_);
        menu->addItem(toggle);
    }
    menu->setPosition(0, 0);
    layer_.designNode->addChild(menu, 0);
    nodes_.playMenu = menu;
}

void Controls::displayHoldButton()
{
    Ref<Sprite> hold = layer_.pictures().pictureOrEmpty("hold_off.png");
    hold->setPosition(layer_.base(33, 323));
    hold->setVisible(false);
    layer_.designNode->addChild(hold, 0);
    nodes_.holdButton = hold;
}

void Controls::placePad()
{
    const Buttons& pad = nodes_.pad;
    // All four must exist: two of them are measured and all of them move together.
    if (!pad.left || !pad.right || !pad.rotate || !pad.fall) {
        return;
    }
    const bool t = layer_.geometry().isTallScreen;
    const float factorY = layer_.geometry().factorY;
    // At its stated places the turn button's middle is over the board's bottom row. The
    // pad goes lower, by what the screen has free below its drop button, until the turn
    // button clears the board.
    const Sprite* board = layer_.board().boardSprite();
    // 113 is the height at which the board is built, used when there is no board sprite to ask.
    const float boardBottom = board ? board->position().y / factorY : 113;
    // The screen's bottom edge in base units: a design node that starts 40 units above it gives
    // -40.
    const float screenBottom = -layer_.geometry().designOriginInVisible().y / factorY;
    const float rotateTop =
        (t ? kPadRotate.tallY : kPadRotate.y) + pad.rotate->contentSize().height / 2 / factorY;
    const float fallBottom =
        (t ? kPadFall.tallY : kPadFall.y) - pad.fall->contentSize().height / 2 / factorY;
    // Lowers the pad by what the turn button needs, but no more than the drop button has free, and
    // never raises it. With both pictures 60 units high on a screen that is not tall, the turn
    // button's top is 143 + 30 = 173 and must come down to 109, so it needs 64. The drop button's
    // bottom is 74 - 30 = 44; with the screen's edge at -40 it has 80 free and the pad moves 64,
    // with the edge at 0 it has 40 free and moves 40.
    const float lower = std::max(0.0f, std::min(rotateTop - (boardBottom - kBoardGap),
                                                fallBottom - (screenBottom + kScreenGap)));
    for (auto [button, place] :
         {std::pair{pad.left.get(), kPadLeft}, std::pair{pad.right.get(), kPadRight},
          std::pair{pad.rotate.get(), kPadRotate}, std::pair{pad.fall.get(), kPadFall}}) {
        // One shift for all four keeps the pad's shape.
        button->setPosition(layer_.base(place.x, (t ? place.tallY : place.y) - lower));
    }
}

void Controls::setJoystick()
{
    const bool pad = joystickType_ == 0;
    const auto show = [](const Buttons& buttons, bool shown) {
        for (Sprite* b :
             {buttons.left.get(), buttons.right.get(), buttons.rotate.get(), buttons.fall.get()}) {
            if (b) {
                b->setVisible(shown);
            }
        }
    };
    show(nodes_.pad, pad && !touchButtonsHidden_);
    show(nodes_.bar, !pad && !touchButtonsHidden_);
}

bool Controls::hitsButton(const Sprite* button, Vec2 point) const
{
    // Only the shown layout takes touches; hidden buttons are not there to press.
    return button && button->isVisible() && Screen::isTouchSpriteTouchPoint(button, point);
}

// Does nothing while paused or after the end of play. The new choice is stored and flushed at
// once, so it holds for the next game.
void Controls::selItemJoystick()
{
    if (layer_.state().paused || layer_.state().playEnded) {
        return;
    }
    layer_.click();
    joystickType_ = joystickType_ == 0 ? 1 : 0;
    auto& store = SettingsStore::instance();
    store.setIntegerForKey(keys::kJoystickType, joystickType_);
    store.flush();
    setJoystick();
}

void Controls::setPlayMenuTouch(bool on)
{
    if (nodes_.playMenu) {
        nodes_.playMenu->setTouchEnabled(on);
    }
}

// Accepts a null button, as isLit() does, so handlers may run before the buttons are made.
void Controls::setLit(Sprite* button, bool lit) const
{
    if (Node* overlay = button ? button->getChildByTag(kOverlayTag) : nullptr) {
        overlay->setVisible(lit);
    }
}

bool Controls::isLit(const Sprite* button) const
{
    const Node* overlay = button ? button->getChildByTag(kOverlayTag) : nullptr;
    return overlay && overlay->isVisible();
}

// Stops the pending steps only; the lights and the repeat times stay as they are.
void Controls::stopRepeats()
{
    layer_.stopActionByTag(kLeftRepeatTag);
    layer_.stopActionByTag(kRightRepeatTag);
}

void Controls::runRepeat(int tag, float delay, void (Controls::*stepFn)())
{
    // One pending repeat per direction: a new press or a release replaces it.
    layer_.stopActionByTag(tag);
    // The action lives on the layer but calls back into this object, so it must be stopped before
    // the controls go away. The step it calls is the press handler itself, which arms the next
    // repeat.
    auto repeat = Sequence::create(
        {DelayTime::create(delay), CallFunc::create([this, stepFn] { (this->*stepFn)(); })});
    repeat->setTag(tag);
    layer_.runAction(repeat);
}

// The time has to be set before the handler runs, since the handler treats 0 as released and would
// not move the block.
void Controls::pressMove(int direction)
{
    if (direction < 0) {
        leftRepeatTime_ = 2.0f;
        onTouchingLeftBt();
    } else {
        rightRepeatTime_ = 2.0f;
        onTouchingRightBt();
    }
}

// Zeroes the time first: the release handler returns early when the controls are not live, and a
// step still pending then finds 0 and ends the hold.
void Controls::releaseMove(int direction)
{
    if (direction < 0) {
        leftRepeatTime_ = 0;
        offTouchingLeftBt();
    } else {
        rightRepeatTime_ = 0;
        offTouchingRightBt();
    }
}

// Serves both the press and each of its repeats. Every call moves one column and arms the next, so
// a hold lasts as long as the calls pass the checks at the top.
void Controls::onTouchingLeftBt()
{
    const GameState& s = layer_.state();
    if (!s.playing || s.playEnded || !controlsLive()) {
        return;
    }
    const Buttons &pad = nodes_.pad, &bar = nodes_.bar;
    // The newer direction wins: a lit opposite button is released first, so both repeats do not
    // pull at the block.
    if (isLit(pad.right) || isLit(bar.right)) {
        offTouchingRightBt();
    }
    if (leftRepeatTime_ == 0) {
        offTouchingLeftBt();
        return;
    }
    leftRepeatTime_ = nextRepeatDelay(leftRepeatTime_);
    layer_.move(-1);
    setLit(pad.left, true);
    setLit(bar.left, true);
    // A swipe runs at a steady 0.1 s through the layer's scheduler, while a held button uses the
    // delays of nextRepeatDelay().
    if (isGestureMoved_) {
        layer_.schedule(&PlayLayer::moveLeftStep, 0.1f);
    } else {
        runRepeat(kLeftRepeatTag, leftRepeatTime_, &Controls::onTouchingLeftBt);
    }
}

void Controls::offTouchingLeftBt()
{
    if (!controlsLive()) {
        return;
    }
    setLit(nodes_.pad.left, false);
    setLit(nodes_.bar.left, false);
    layer_.stopActionByTag(kLeftRepeatTag);
    // Unschedules only while the gesture flag is set, so the flag must not be cleared before this
    // runs.
    if (isGestureMoved_) {
        layer_.unschedule(&PlayLayer::moveLeftStep);
    }
}

// The mirror of onTouchingLeftBt(), with its own time and tag; keep the two alike.
void Controls::onTouchingRightBt()
{
    const GameState& s = layer_.state();
    if (!s.playing || s.playEnded || !controlsLive()) {
        return;
    }
    const Buttons &pad = nodes_.pad, &bar = nodes_.bar;
    if (isLit(pad.left) || isLit(bar.left)) {
        offTouchingLeftBt();
    }
    if (rightRepeatTime_ == 0) {
        offTouchingRightBt();
        return;
    }
    rightRepeatTime_ = nextRepeatDelay(rightRepeatTime_);
    layer_.move(1);
    setLit(pad.right, true);
    setLit(bar.right, true);
    if (isGestureMoved_) {
        layer_.schedule(&PlayLayer::moveRightStep, 0.1f);
    } else {
        runRepeat(kRightRepeatTag, rightRepeatTime_, &Controls::onTouchingRightBt);
    }
}

void Controls::offTouchingRightBt()
{
    if (!controlsLive()) {
        return;
    }
    setLit(nodes_.pad.right, false);
    setLit(nodes_.bar.right, false);
    layer_.stopActionByTag(kRightRepeatTag);
    if (isGestureMoved_) {
        layer_.unschedule(&PlayLayer::moveRightStep);
    }
}

void Controls::onTouchingDropBt()
{
    const GameState& s = layer_.state();
    if (!s.playing || s.playEnded || !controlsLive()) {
        return;
    }
    layer_.softDrop();
    const Buttons &pad = nodes_.pad, &bar = nodes_.bar;
    // Tested before the lights go on: a button already lit means the hold goes on, so the first
    // press is not counted as a repeat.
    if (isLit(pad.fall) || isLit(bar.fall)) {
        ++dropRepeatCount_;
    }
    setLit(pad.fall, true);
    setLit(bar.fall, true);
    layer_.schedule(&PlayLayer::softDropStep, 0.1f);
}

// Changes the pace of a running drop only; without the check it would start one with no button
// held.
void Controls::setDropRepeat(float seconds)
{
    if (layer_.isScheduled(&PlayLayer::softDropStep)) {
        layer_.schedule(&PlayLayer::softDropStep, seconds);
    }
}

void Controls::offTouchingDropBt()
{
    if (!controlsLive()) {
        return;
    }
    setLit(nodes_.pad.fall, false);
    setLit(nodes_.bar.fall, false);
    layer_.unschedule(&PlayLayer::softDropStep);
}

void Controls::endPresses()
{
    // The release handlers do nothing when the controls are not live. The zeroed times still end
    // both sideways repeats then, and the steps below run in either case.
    leftRepeatTime_ = rightRepeatTime_ = 0;
    offTouchingLeftBt();
    offTouchingRightBt();
    offTouchingDropBt();
    // A swipe's step runs whichever way the gesture flag now points.
    layer_.unschedule(&PlayLayer::moveLeftStep);
    layer_.unschedule(&PlayLayer::moveRightStep);
    // The turn button has no repeat to stop, only its light.
    setLit(nodes_.pad.rotate, false);
    setLit(nodes_.bar.rotate, false);
    // Cleared last, because the release handlers above read the gesture flag to choose what to
    // stop.
    isGestureMoved_ = false;
    isGestureTouch_ = false;
}

} // namespace pilo
