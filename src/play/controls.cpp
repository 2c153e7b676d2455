#include "common/desktop_settings.h"
#include "common/host_services.h"
#include "common/settings_keys.h"
#include "engine/actions/actions.h"
#include "engine/resources/settings_store.h"
#include "play/play_layer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pilo {
namespace {

// Tags of the pending auto-repeat step of a held button, on the play layer.
constexpr int kLeftRepeatTag = 0x5101;
constexpr int kRightRepeatTag = 0x5102;

constexpr float kSwipeStep = 40;   // base units, scaled by factorY on both axes
constexpr float kFlickLength = 60; // design units
constexpr double kQuickMs = 300;

// The large pad's places (base units) on a tall screen and on the others.
struct PadPlace {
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
    const float halved = current / 2;
    return halved < 1 ? 0.03f : 0.13f;
}

} // namespace

Sprite* PlayLayer::addButton(const char* pictureName, const char* overlayName, Vec2 basePosition,
                             uint8_t opacity)
{
    // A button without its picture is kept as an empty sprite: it cannot be hit, but the
    // handlers still find it.
    Ref<Sprite> button = pictureOrEmpty(pictureName);
    button->setPosition(base(basePosition.x, basePosition.y));
    button->setOpacity(opacity);
    Ref<Sprite> overlay = pictureOrEmpty(overlayName);
    overlay->setAnchorPoint({0, 0});
    overlay->setPosition(0, 0);
    overlay->setVisible(false);
    button->addChild(overlay, 11, kOverlayTag);
    designNode->addChild(button, 11);
    return button;
}

void PlayLayer::createJoystick()
{
    const bool t = isTallScreen;
    padLeft = addButton("game_bt_left2.png", "game_bt_left_on.png", {}, 128);
    padRight = addButton("game_bt_right2.png", "game_bt_right_on.png", {}, 128);
    padRotate = addButton("game_bt_rotate2.png", "game_bt_rotate_on.png", {}, 128);
    padFall = addButton("game_bt_fall2.png", "game_bt_fall_on.png", {}, 128);
    placePad();
    barLeft = addButton("game_bt_left.png", "game_bt_left_on.png", {40, t ? 58.0f : 78.0f}, 255);
    barRight =
        addButton("game_bt_right.png", "game_bt_right_on.png", {120, t ? 58.0f : 78.0f}, 255);
    barRotate =
        addButton("game_bt_rotate.png", "game_bt_rotate_on.png", {200, t ? 58.0f : 78.0f}, 255);
    barFall = addButton("game_bt_fall.png", "game_bt_fall_on.png", {280, t ? 58.0f : 78.0f}, 255);

    joystickType = SettingsStore::instance().getIntegerForKey(keys::kJoystickType, 1);
    touchButtonsHidden =
        isDesktopHost() && DesktopSettings::load(SettingsStore::instance()).hideTouchButtons;
    setJoystick();

    auto menu = Menu::create();
    if (auto pause = menuItem("game_bt_pause.png", "game_bt_pause_on.png", &PlayLayer::selPauseMenu,
                              {33, 425})) {
        menu->addItem(pause);
    }
    if (auto toggle = menuItem("game_bt_joypad.png", "game_bt_joypad_on.png",
                               &PlayLayer::selItemJoystick, {288, 227})) {
        toggle->setVisible(!touchButtonsHidden);
        menu->addItem(toggle);
    }
    menu->setPosition(0, 0);
    designNode->addChild(menu, 0);
    playMenu = menu;
}

void PlayLayer::placePad()
{
    if (!padLeft || !padRight || !padRotate || !padFall) {
        return;
    }
    const bool t = isTallScreen;
    // At its stated places the turn button's middle is over the board's bottom row. The
    // pad goes lower, by what the screen has free below its drop button, until the turn
    // button clears the board.
    const float boardBottom = boardSprite ? boardSprite->position().y / factorY : 113;
    const float screenBottom = -designOriginInVisible().y / factorY;
    const float rotateTop =
        (t ? kPadRotate.tallY : kPadRotate.y) + padRotate->contentSize().height / 2 / factorY;
    const float fallBottom =
        (t ? kPadFall.tallY : kPadFall.y) - padFall->contentSize().height / 2 / factorY;
    const float lower = std::max(0.0f, std::min(rotateTop - (boardBottom - kBoardGap),
                                                fallBottom - (screenBottom + kScreenGap)));
    for (auto [button, place] : {std::pair{padLeft, kPadLeft}, std::pair{padRight, kPadRight},
                                 std::pair{padRotate, kPadRotate}, std::pair{padFall, kPadFall}}) {
        button->setPosition(base(place.x, (t ? place.tallY : place.y) - lower));
    }
}

void PlayLayer::layoutForWindow()
{
    Game::layoutForWindow();
    placePad();
}

void PlayLayer::setJoystick()
{
    const bool pad = joystickType == 0;
    for (Sprite* b : {padLeft, padRight, padRotate, padFall}) {
        if (b) {
            b->setVisible(pad && !touchButtonsHidden);
        }
    }
    for (Sprite* b : {barLeft, barRight, barRotate, barFall}) {
        if (b) {
            b->setVisible(!pad && !touchButtonsHidden);
        }
    }
}

bool PlayLayer::hitsButton(const Sprite* button, Vec2 point) const
{
    // Only the shown layout takes touches; hidden buttons are not there to press.
    return button && button->isVisible() && isTouchSpriteTouchPoint(button, point);
}

void PlayLayer::selItemJoystick()
{
    if (state().paused || state().playEnded) {
        return;
    }
    click();
    joystickType = joystickType == 0 ? 1 : 0;
    auto& store = SettingsStore::instance();
    store.setIntegerForKey(keys::kJoystickType, joystickType);
    store.flush();
    setJoystick();
}

void PlayLayer::setLit(Sprite* button, bool lit) const
{
    if (Node* overlay = button ? button->getChildByTag(kOverlayTag) : nullptr) {
        overlay->setVisible(lit);
    }
}

bool PlayLayer::isLit(const Sprite* button) const
{
    const Node* overlay = button ? button->getChildByTag(kOverlayTag) : nullptr;
    return overlay && overlay->isVisible();
}

void PlayLayer::stopRepeats()
{
    stopActionByTag(kLeftRepeatTag);
    stopActionByTag(kRightRepeatTag);
}

void PlayLayer::runRepeat(int tag, float delay, void (PlayLayer::*stepFn)())
{
    // One pending repeat per direction: a new press or a release replaces it.
    stopActionByTag(tag);
    auto repeat = Sequence::create(
        {DelayTime::create(delay), CallFunc::create([this, stepFn] { (this->*stepFn)(); })});
    repeat->setTag(tag);
    runAction(repeat);
}

void PlayLayer::onTouchingLeftBt()
{
    if (!state().playing || state().playEnded || !controlsLive()) {
        return;
    }
    if (isLit(padRight) || isLit(barRight)) {
        offTouchingRightBt();
    }
    if (leftRepeatTime == 0) {
        offTouchingLeftBt();
        return;
    }
    leftRepeatTime = nextRepeatDelay(leftRepeatTime);
    blockMoveLeft();
    setLit(padLeft, true);
    setLit(barLeft, true);
    if (isGestureMoved) {
        schedule(&Game::blockMoveLeftStep, 0.1f);
    } else {
        runRepeat(kLeftRepeatTag, leftRepeatTime, &PlayLayer::onTouchingLeftBt);
    }
}

void PlayLayer::offTouchingLeftBt()
{
    if (!controlsLive()) {
        return;
    }
    setLit(padLeft, false);
    setLit(barLeft, false);
    stopActionByTag(kLeftRepeatTag);
    if (isGestureMoved) {
        unschedule(&Game::blockMoveLeftStep);
    }
}

void PlayLayer::onTouchingRightBt()
{
    if (!state().playing || state().playEnded || !controlsLive()) {
        return;
    }
    if (isLit(padLeft) || isLit(barLeft)) {
        offTouchingLeftBt();
    }
    if (rightRepeatTime == 0) {
        offTouchingRightBt();
        return;
    }
    rightRepeatTime = nextRepeatDelay(rightRepeatTime);
    blockMoveRight();
    setLit(padRight, true);
    setLit(barRight, true);
    if (isGestureMoved) {
        schedule(&Game::blockMoveRightStep, 0.1f);
    } else {
        runRepeat(kRightRepeatTag, rightRepeatTime, &PlayLayer::onTouchingRightBt);
    }
}

void PlayLayer::offTouchingRightBt()
{
    if (!controlsLive()) {
        return;
    }
    setLit(padRight, false);
    setLit(barRight, false);
    stopActionByTag(kRightRepeatTag);
    if (isGestureMoved) {
        unschedule(&Game::blockMoveRightStep);
    }
}

void PlayLayer::onTouchingDropBt()
{
    if (!state().playing || state().playEnded || !controlsLive()) {
        return;
    }
    blockMoveDown();
    if (isLit(padFall) || isLit(barFall)) {
        ++dropRepeatCount;
    }
    setLit(padFall, true);
    setLit(barFall, true);
    schedule(&Game::scheduleMoveDown, 0.1f);
}

void PlayLayer::offTouchingDropBt()
{
    if (!controlsLive()) {
        return;
    }
    setLit(padFall, false);
    setLit(barFall, false);
    unschedule(&Game::scheduleMoveDown);
}

Vec2 PlayLayer::designPoint(const TouchSet& touches) const
{
    return designNode->convertToNodeSpace(touches.front()->location());
}

void PlayLayer::touchesBegan(const TouchSet& touches)
{
    if (touches.empty() || state().playEnded || !state().playing) {
        return;
    }
    const Vec2 p = designPoint(touches);
    touchStartPoint = touchLastPoint = p;
    touchStartTime = getCurrentTime();
    dropRepeatCount = 0;

    const float top = (joystickType == 0 ? 174.0f : 113.0f) * factorY;
    isGestureTouch =
        gameStatus->gestureOn && p.x > 58 * factorX && p.x < 255 * factorX && p.y > top;

    const bool pad = joystickType == 0;
    if (hitsButton(pad ? padLeft : barLeft, p)) {
        leftRepeatTime = 2.0f;
        onTouchingLeftBt();
    } else if (hitsButton(pad ? padRight : barRight, p)) {
        rightRepeatTime = 2.0f;
        onTouchingRightBt();
    } else if (hitsButton(pad ? padRotate : barRotate, p)) {
        setLit(padRotate, true);
        setLit(barRotate, true);
        blockRotate();
    } else if (hitsButton(pad ? padFall : barFall, p)) {
        onTouchingDropBt();
    }
}

void PlayLayer::touchesMoved(const TouchSet& touches)
{
    if (touches.empty() || !isGestureTouch || !gameStatus->gestureOn) {
        return;
    }
    const Vec2 p = designPoint(touches);
    const Vec2 last = touchLastPoint;
    const float step = kSwipeStep * factorY; // the horizontal steps use the vertical factor too
    if (last.y > p.y && std::fabs(last.y - p.y) > step) {
        isGestureMoved = true;
        onTouchingDropBt();
        offTouchingLeftBt();
        offTouchingRightBt();
        touchLastPoint = p;
    } else if (last.x > p.x && std::fabs(last.x - p.x) > step) {
        isGestureMoved = true;
        leftRepeatTime = 2.0f;
        onTouchingLeftBt();
        touchLastPoint = p;
    } else if (last.x < p.x && std::fabs(last.x - p.x) > step) {
        isGestureMoved = true;
        rightRepeatTime = 2.0f;
        onTouchingRightBt();
        touchLastPoint = p;
    }
}

void PlayLayer::touchesEnded(const TouchSet& touches)
{
    if (touches.empty()) {
        return;
    }
    const Vec2 p = designPoint(touches);
    leftRepeatTime = rightRepeatTime = 0;
    const double elapsed = getCurrentTime() - touchStartTime;

    if (state().playing && !isGestureTouch && isTouchSpriteTouchPoint(holdButton, p)) {
        currentBlockHold();
    }

    if (isLit(padLeft) || isLit(barLeft)) {
        offTouchingLeftBt();
    }
    if (isLit(padRight) || isLit(barRight)) {
        offTouchingRightBt();
    }
    if (isLit(padFall) || isLit(barFall)) {
        offTouchingDropBt();
    }
    if (isLit(padRotate) || isLit(barRotate)) {
        setLit(padRotate, false);
        setLit(barRotate, false);
    }

    if (isGestureTouch && gameStatus->gestureOn) {
        if (!isGestureMoved) {
            blockRotate(); // a tap turns the block when the finger lifts
            isGestureTouch = false;
        } else {
            offTouchingLeftBt();
            offTouchingRightBt();
            offTouchingDropBt();
            isGestureMoved = false;
        }
        if (touchStartPoint.y > p.y && std::fabs(touchStartPoint.y - p.y) > kFlickLength &&
            elapsed < kQuickMs) {
            blockFall();
        }
    } else if (!state().playEnded && hitsButton(joystickType == 0 ? padFall : barFall, p) &&
               dropRepeatCount <= 2 && elapsed < kQuickMs) {
        blockFall();
    }
}

void PlayLayer::touchesCancelled(const TouchSet& touches)
{
    // A touch the system takes away ends without its release actions (no hold, no tap,
    // no hard drop), but nothing may go on repeating.
    if (touches.empty()) {
        return;
    }
    endPresses();
}

void PlayLayer::endPresses()
{
    leftRepeatTime = rightRepeatTime = 0;
    offTouchingLeftBt();
    offTouchingRightBt();
    offTouchingDropBt();
    // A swipe's step runs whichever way the gesture flag now points.
    unschedule(&Game::blockMoveLeftStep);
    unschedule(&Game::blockMoveRightStep);
    setLit(padRotate, false);
    setLit(barRotate, false);
    isGestureMoved = false;
    isGestureTouch = false;
}

} // namespace pilo
