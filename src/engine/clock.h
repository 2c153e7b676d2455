#pragma once

#include <cstdint>
#include <functional>

namespace pilo {

// Monotonic milliseconds since an arbitrary start; never wraps in practice.
double wallClockMs();

// Tests install a clock they step themselves; an empty function restores the real one.
void setWallClock(std::function<double()> clock);

// The clock a program or a test installed, kept in the engine's context.
struct ClockSource {
    std::function<double()> installed;
};

// The game advances in ticks of one fixed length whatever the display's frame rate,
// so a game plays out the same at 30, 60 or 144 frames a second. advance() takes the
// real length of a display frame and says how many ticks are due; a long stall is
// cut to `maxTicks` rather than replayed in a burst.
class FixedStep {
public:
    static constexpr double kTick = 1.0 / 60;
    explicit FixedStep(int maxTicks = 6) : maxTicks_(maxTicks) {}
    int advance(double seconds);

private:
    int maxTicks_;
    double owed_ = 0;
};

} // namespace pilo
