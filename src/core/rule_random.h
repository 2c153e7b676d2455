#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <utility>

namespace pilo {

// The source the rules draw from ("random number modulo n"). Either its own seeded
// sequence, or a source handed in: the play screen shares the process's source, which
// the replay session seeds once per game and which runs on from level to level.
class RuleRandom {
public:
    explicit RuleRandom(uint64_t seed = 0) { reseed(seed); }
    explicit RuleRandom(std::function<uint32_t()> source) : source_(std::move(source)) {}

    // Same mixing as the process's source, so a seed gives the same sequence either way.
    void reseed(uint64_t seed)
    {
        source_ = nullptr;
        engine_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
    }
    uint32_t next() { return source_ ? source_() : static_cast<uint32_t>(engine_()); }

private:
    std::mt19937 engine_;
    std::function<uint32_t()> source_;
};

} // namespace pilo
