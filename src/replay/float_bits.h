#pragma once

#include <cstdint>
#include <cstring>

namespace pilo::replay {

// A float's bits and back, for files and digests that must read the same everywhere.
// By copy rather than std::bit_cast, which not every standard library we build with has.
inline uint32_t floatBits(float value)
{
    static_assert(sizeof(float) == sizeof(uint32_t));
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits(uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace pilo::replay
