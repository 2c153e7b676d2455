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
