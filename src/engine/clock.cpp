#include "engine/clock.h"

#include "engine/engine_context.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pilo {
namespace {
std::function<double()>& override()
{
    return EngineContext::instance().clock.installed;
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
    // Rounding a quarter tick up keeps frames that jitter around the tick length at one
    // tick each, rather than none and then two; the time borrowed is paid back later.
    int ticks = int(std::floor(owed_ / kTick + 0.25));
    if (ticks > maxTicks_) {
        owed_ = 0;
        return maxTicks_;
    }
    ticks = std::max(ticks, 0);
    owed_ -= ticks * kTick;
    return ticks;
}

} // namespace pilo
