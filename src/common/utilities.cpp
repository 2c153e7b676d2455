#include "common/screen.h"
#include "engine/clock.h"
#include "engine/device.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace pilo {

int Screen::kpGetInt(const std::string& text)
{
    // atoi's rules, but a number past the int range saturates instead of being undefined.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

double Screen::getCurrentTime()
{
    // Monotonic and in double: a 32-bit wrapping clock read as float measures in steps
    // of up to 256 ms, which breaks the 300 ms flick and the 5 s combo window.
    return wallClockMs();
}

int Screen::getLocale()
{
    return currentLanguage() == "ko" ? 1 : 0;
}

} // namespace pilo
