#include "engine/clock.h"

#include <chrono>

namespace pilo {
namespace {
std::function<double()>& override()
{
    static std::function<double()> f;
    return f;
}
} // namespace

double wallClockMs()
{
    if (override()) {
        return override()();
    }
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double, std::milli>(steady_clock::now() - start).count();
}

void setWallClock(std::function<double()> clock)
{
    override() = std::move(clock);
}

} // namespace pilo

namespace pilo {

int FixedStep::advance(double seconds)
{
    if (!(seconds > 0)) {
        return 0;
    }
    owed_ += seconds;
    int ticks = 0;
    // The small slack keeps exact 60 Hz frames at one tick each despite rounding.
    while (owed_ + 1e-9 >= kTick) {
        owed_ -= kTick;
        ++ticks;
    }
    if (ticks > maxTicks_) {
        ticks = maxTicks_;
        owed_ = 0;
    }
    return ticks;
}

} // namespace pilo
