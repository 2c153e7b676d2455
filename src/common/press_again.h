#pragma once

#include "engine/geometry.h"

namespace pilo {

class Screen;
class Node;

// A key that acts only on its second press within the window: the first press asks,
// with a hint that says so for that long.
class SecondPress {
public:
    static constexpr double kWindowMs = 2000;
    // True when this press follows an asking one within the window (and disarms);
    // otherwise this press asks.
    bool press(double nowMs);

private:
    double askedAt_ = -1;
};

// The hint of the asking press, English or Korean by the device's language, at `where`
// (base units) in `parent`: gone after the window, or with `parent` while the director
// is paused (its actions do not run then).
void showPressAgainHint(Screen& screen, Node* parent, const char* english, const char* korean,
                        Vec2 where);

} // namespace pilo
