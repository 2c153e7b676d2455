#pragma once

#include "engine/geometry.h"

namespace pilo {

class Screen;

// The screen layer of the running scene, or null (no scene, or a transition with no
// screen of its own).
Screen* runningScreen();

// Fits the screens on show to a resized window: the running one, or both screens of a
// fade (the incoming one has entered already and would keep the old size).
void refitScreensToWindow();

// A point in base units of the running screen's 320 x 480 grid, in window points;
// the point itself when no screen runs. Scripts, tests and the demo aim with it, so
// the same numbers hit the same button on every window size.
Vec2 runningScreenPoint(float x, float y);

} // namespace pilo
