#pragma once

#include <cstdint>
#include <functional>

namespace pilo {

// Monotonic milliseconds since an arbitrary start; never wraps in practice.
double wallClockMs();

// Tests install a clock they step themselves; an empty function restores the real one.
void setWallClock(std::function<double()> clock);

} // namespace pilo
