/*
 * Turns touches into moves, either as presses on the on-screen buttons or as swipes, taps and
 * flicks over the play area. touchesBegan records where and when the finger landed and decides
 * whether it is a gesture, touchesMoved turns its travel into steps, and touchesEnded releases
 * what is lit and picks out taps and flicks. The start point, last point, start time and gesture
 * flags carry the state between these calls. Of each touch set only the first touch is looked at.
 */
#include "play/controls.h"
#include "play/play_layer.h"

#include <cmath>

namespace pilo {
namespace {

constexpr float kSwipeStep = 40;   // base units, scaled by factorY on both axes
constexpr float kFlickLength = 60; // design units
constexpr double kQuickMs = 300;

} // namespace

// The set must not be empty; each caller checks that first.
Vec2 Controls::designPoint(const TouchSet& touches) const
{
    return layer_.designNode->convertToNodeSpace(touches.front()->location());
}

void Controls::touchesBegan(const TouchSet& touches)
{
    const GameState& s = layer_.state();
    if (touches.empty() || s.playEnded || !s.playing) {
        return;
    }
    const Vec2 p = designPoint(touches);
    touchStartPoint_ = touchLastPoint_ = p;
    touchStartTime_ = Screen::getCurrentTime();
    dropRepeatCount_ = 0;

    const float factorX = layer_.geometry().factorX;
    const float top = (joystickType_ == 0 ? 174.0f : 113.0f) * layer_.geometry().factorY;
    // A gesture must start in the column between 58 and 255 base units and above the controls,
    // whose height depends on the joystick type. With a factorX of 2 the column runs from 116 to
    // 510.
    isGestureTouch_ = GameStatus::sharedInstance()->gestureOn && p.x > 58 * factorX &&
                      p.x < 255 * factorX && p.y > top;

    const Buttons& shown = joystickType_ == 0 ? nodes_.pad : nodes_.bar;
    if (hitsButton(shown.left, p)) {
        pressMove(-1);
    } else if (hitsButton(shown.right, p)) {
        pressMove(1);
    } else if (hitsButton(shown.rotate, p)) {
        setLit(nodes_.pad.rotate, true);
        setLit(nodes_.bar.rotate, true);
        layer_.turn();
    } else if (hitsButton(shown.fall, p)) {
        onTouchingDropBt();
    }
}

void Controls::touchesMoved(const TouchSet& touches)
{
    if (touches.empty() || !isGestureTouch_ || !GameStatus::sharedInstance()->gestureOn) {
        return;
    }
    const Vec2 p = designPoint(touches);
    const Vec2 last = touchLastPoint_;
    // The horizontal steps use the vertical factor too.
    const float step = kSwipeStep * layer_.geometry().factorY;
    // Down is tested first, so a diagonal swipe that passes the step both ways counts as a drop.
    // One call makes one step at most, however far the finger went: with a step of 40, a jump from
    // x 100 to 190 presses right once and the next step is measured from 190.
    if (last.y > p.y && std::fabs(last.y - p.y) > step) {
        isGestureMoved_ = true;
        onTouchingDropBt();
        offTouchingLeftBt();
        offTouchingRightBt();
        touchLastPoint_ = p;
    } else if (last.x > p.x && std::fabs(last.x - p.x) > step) {
        isGestureMoved_ = true;
        pressMove(-1);
        touchLastPoint_ = p;
    } else if (last.x < p.x && std::fabs(last.x - p.x) > step) {
        isGestureMoved_ = true;
        pressMove(1);
        touchLastPoint_ = p;
    }
}

void Controls::touchesEnded(const TouchSet& touches)
{
    if (touches.empty()) {
        return;
    }
    const Vec2 p = designPoint(touches);
    leftRepeatTime_ = rightRepeatTime_ = 0;
    const double elapsed = Screen::getCurrentTime() - touchStartTime_;
    const GameState& s = layer_.state();

    if (s.playing && !isGestureTouch_ && Screen::isTouchSpriteTouchPoint(nodes_.holdButton, p)) {
        layer_.hold();
    }

    const Buttons &pad = nodes_.pad, &bar = nodes_.bar;
    if (isLit(pad.left) || isLit(bar.left)) {
        offTouchingLeftBt();
    }
    if (isLit(pad.right) || isLit(bar.right)) {
        offTouchingRightBt();
    }
    if (isLit(pad.fall) || isLit(bar.fall)) {
        offTouchingDropBt();
    }
    if (isLit(pad.rotate) || isLit(bar.rotate)) {
        setLit(pad.rotate, false);
        setLit(bar.rotate, false);
    }

    if (isGestureTouch_ && GameStatus::sharedInstance()->gestureOn) {
        if (!isGestureMoved_) {
            layer_.turn(); // a tap turns the block when the finger lifts
            isGestureTouch_ = false;
        } else {
            offTouchingLeftBt();
            offTouchingRightBt();
            offTouchingDropBt();
            isGestureMoved_ = false;
        }
        // A flick is measured from where the touch began, not from the last step: from y 300 to
        // 230 within 300 ms is 70 units and drops the block, while 300 to 250 is too short.
        if (touchStartPoint_.y > p.y && std::fabs(touchStartPoint_.y - p.y) > kFlickLength &&
            elapsed < kQuickMs) {
            layer_.hardDrop();
        }
    } else if (!s.playEnded && hitsButton(joystickType_ == 0 ? pad.fall : bar.fall, p) &&
               dropRepeatCount_ <= 2 && elapsed < kQuickMs) {
        layer_.hardDrop();
    }
}

void Controls::touchesCancelled(const TouchSet& touches)
{
    // A touch the system takes away ends without its release actions (no hold, no tap,
    // no hard drop), but nothing may go on repeating.
    if (touches.empty()) {
        return;
    }
    endPresses();
}

} // namespace pilo
