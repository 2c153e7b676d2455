#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace pilo {

// The engine's random sources, kept in its context.
struct RandomSources {
    std::mt19937 engine{std::random_device{}()};
    std::function<uint32_t()> custom;
    uint64_t lcgState = 0x1234ABCD330EULL;
};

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
