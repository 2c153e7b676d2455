#include "host/key_repeat.h"

namespace pilo {

void KeyRepeat::press(int direction, float delay, float interval)
{
    direction_ = direction;
    elapsed_ = 0;
    wait_ = delay;
    interval_ = interval;
}

void KeyRepeat::release(int direction)
{
    if (direction == direction_) {
        direction_ = 0;
    }
}

int KeyRepeat::advance(float dt)
{
    if (direction_ == 0) {
        return 0;
    }
    elapsed_ += dt;
    // A hair of slack, so 0.05 s at 1/60 s frames is three frames, not four.
    if (elapsed_ + 1e-4f < wait_) {
        return 0;
    }
    elapsed_ = 0;
    wait_ = interval_;
    return direction_;
}

} // namespace pilo
