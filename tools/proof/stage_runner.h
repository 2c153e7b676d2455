#pragma once

#include <cstdint>
#include <string>

namespace pilo::proof {

struct RunResult {
    bool won = false;
    float timeLeft = 0; // action stages: seconds on the clock at the end
    int level = 1;
    int lines = 0;
    int score = 0;
    long moves = 0;
};

struct RunConfig {
    int framesPerMove = 6; // about ten moves a second: a quick human, not a machine
    uint64_t seed = 1;
    int maxLevel = 30; // classic runs stop here (the bot might play for ever)
};

// Plays one game on the rules alone with the real stage files: an action stage
// (stage 1-80) or, with stage 0, classic from level 1 until the game is over.
RunResult playOnce(const std::string& assetRoot, int stage, const RunConfig& config);

} // namespace pilo::proof
