#pragma once

#include <cstdint>
#include <functional>

namespace pilo {

// The uniform 32-bit source the rules draw from ("random number modulo n").
// Self-seeded by default; tests seed it or replace it outright.
uint32_t random32();
void seedRandom32(uint64_t seed);
void setRandom32Source(std::function<uint32_t()> source);

// The 48-bit linear congruential sequence of POSIX lrand48, starting from its
// unseeded state, so the menu's decorations repeat from process to process.
long lrand48Next();
void resetLrand48();

} // namespace pilo
