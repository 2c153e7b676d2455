#pragma once

namespace pilo {

// The auto-repeat of a held move key with the player's own timing: after the first
// move, one step when `delay` has passed, then one every `interval`. Like the on-screen
// buttons' repeat, each step waits its full time from the frame of the last one, and
// at most one step falls in a frame.
class KeyRepeat {
public:
    // direction: -1 left, +1 right; a new press replaces the one held.
    void press(int direction, float delay, float interval);
    // Only the held direction's release stops it.
    void release(int direction);
    void stop() { direction_ = 0; }
    // The direction to step this frame, or 0.
    int advance(float dt);
    int held() const { return direction_; }

private:
    int direction_ = 0;
    float elapsed_ = 0;
    float wait_ = 0;
    float interval_ = 0;
};

} // namespace pilo
