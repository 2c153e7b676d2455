#pragma once

#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/touch.h"

namespace pilo {

class PlayLayer;

// The player's hands on the play: the joystick in its two layouts (the large pad and
// the button row), the pause and layout buttons, the spot that holds the block, the
// gestures over the board, and the repeats of a held button. Each press ends in one of
// the play layer's block operations.
class Controls {
public:
    static constexpr int kOverlayTag = 1; // the lit picture of a joystick button

    struct Buttons {
        Ref<Sprite> left, right, rotate, fall;
    };

    explicit Controls(PlayLayer& layer) : layer_(layer) {}

    // The joystick, both layouts (the stored one shown), and the play menu.
    void createJoystick();
    // Never drawn: its rectangle is where a tap holds the block.
    void displayHoldButton();
    // The large pad under the board, as low as the screen has room for.
    void placePad();
    void setJoystick();
    void selItemJoystick();
    int joystickType() const { return joystickType_; }
    const Buttons& pad() const { return nodes_.pad; }
    const Buttons& bar() const { return nodes_.bar; }
    Menu* playMenu() const { return nodes_.playMenu.get(); }
    // The controls answer only while the play menu takes touches.
    bool controlsLive() const { return nodes_.playMenu && nodes_.playMenu->isTouchEnabled(); }
    void setPlayMenuTouch(bool on);

    // --- the buttons (a finger on the joystick, a key, a swipe)
    void onTouchingLeftBt();
    void offTouchingLeftBt();
    void onTouchingRightBt();
    void offTouchingRightBt();
    void onTouchingDropBt();
    void offTouchingDropBt();
    // While the drop button is held, its soft drop repeats every `seconds` from now on.
    void setDropRepeat(float seconds);
    // A new press of left (-1) or right (1): it moves at once, then repeats. Its release.
    void pressMove(int direction);
    void releaseMove(int direction);

    // --- the play layer's touches
    void touchesBegan(const TouchSet& touches);
    void touchesMoved(const TouchSet& touches);
    void touchesEnded(const TouchSet& touches);
    void touchesCancelled(const TouchSet& touches);
    bool isGestureTouch() const { return isGestureTouch_; }
    bool isGestureMoved() const { return isGestureMoved_; }

    // Ends every press as its release would, without the release's own moves (no hold,
    // no tap turn, no hard drop). The controls must still be live.
    void endPresses();
    void stopRepeats();
    void release() { nodes_ = {}; }

private:
    void setLit(Sprite* button, bool lit) const;
    bool isLit(const Sprite* button) const;
    bool hitsButton(const Sprite* button, Vec2 point) const;
    Ref<Sprite> addButton(const char* picture, const char* overlay, Vec2 basePosition,
                          uint8_t opacity);
    void runRepeat(int tag, float delay, void (Controls::*step)());
    Vec2 designPoint(const TouchSet& touches) const;

    PlayLayer& layer_;
    int joystickType_ = 1;
    // The desktop player's choice, read when play is built: no pad, no button row, no
    // layout button.
    bool touchButtonsHidden_ = false;
    Vec2 touchStartPoint_;
    Vec2 touchLastPoint_;
    double touchStartTime_ = 0; // milliseconds of getCurrentTime()
    bool isGestureTouch_ = false;
    bool isGestureMoved_ = false;
    int dropRepeatCount_ = 0;
    float leftRepeatTime_ = 0;
    float rightRepeatTime_ = 0;
    struct Nodes {
        Ref<Sprite> holdButton;
        Buttons pad;
        Buttons bar;
        Ref<Menu> playMenu;
    } nodes_;
};

} // namespace pilo
