/*
 * Draws numbers from the generators held in the engine context: a replaceable 32-bit source backed
 * by a Mersenne Twister, and a separate 48-bit sequence with its own state.
 */
#include "engine/random.h"

#include "engine/engine_context.h"

namespace pilo {
namespace {

RandomSources& sources()
{
    return EngineContext::instance().random;
}

} // namespace

uint32_t random32()
{
    auto& s = sources();
    if (s.custom) {
        return s.custom();
    }
    return static_cast<uint32_t>(s.engine());
}

void seedRandom32(uint64_t seed)
{
    auto& s = sources();
    // A custom source would win over the engine, so seeding drops it first.
    s.custom = nullptr;
    s.engine.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
}

void setRandom32Source(std::function<uint32_t()> source)
{
    sources().custom = std::move(source);
}

long lrand48Next()
{
    auto& s = sources();
    s.lcgState = (0x5DEECE66DULL * s.lcgState + 0xB) & ((1ULL << 48) - 1);
    return static_cast<long>(s.lcgState >> 17);
}

void resetLrand48()
{
    sources().lcgState = 0x1234ABCD330EULL;
}

} // namespace pilo
