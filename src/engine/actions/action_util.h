#pragma once

#include <algorithm>

namespace pilo::action_util {

// Matches ActionInterval's: a time boundary counts as reached a microsecond early.
inline constexpr double kTimeTolerance = 1e-6;

// Negative or NaN durations run as instant ones.
inline float sanitizeDuration(float d)
{
    return std::max(0.0f, d);
}

inline float lerp(float from, float to, float t)
{
    // The end value is hit exactly, whatever the rounding of from + (to - from).
    return t >= 1.0f ? to : from + (to - from) * t;
}

} // namespace pilo::action_util
