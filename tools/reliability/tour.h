#pragma once

#include "game_driver.h"

#include <array>
#include <string>

namespace pilo::reliability {

// A tour of the game as a player would make it, round after round: options (a switch
// pressed twice), help, stage select and an action stage played by the autoplayer to
// its result, then a classic game played until it ends or has dealt its share of
// blocks, each time back to the menu, where the live counts are compared with the
// first menu's.
struct TourConfig {
    long blocks = 100000;
    long scenes = 1000;
    // Frames of an action stage before it is quit through the pause panel (0: play
    // every stage to its result).
    long actionFrameCap = 0;
    long maxIdleFrames = 60L * 60 * 30; // no scene change for this long: stuck
    long progressEvery = 0;             // a progress line on stderr every N scene changes
};

struct TourResult {
    long blocks = 0;
    long scenes = 0;
    std::array<long, 9> arrivals{}; // by ScreenKind
    long classicPlays = 0;
    long actionPlays = 0;
    long results = 0;
    long pauses = 0;
    long switchPresses = 0;
    long menuReturns = 0;
    long bannersSeen = 0;
    long countMismatches = 0;
    LiveCounts start;
    std::string firstMismatch;
    MemoryFigures firstMemory;
    MemoryFigures lastMemory;
    long long peakHeapBytes = -1;
    long peakResidentKb = 0;
    bool stuck = false;
    std::string stuckWhere;
    long frames = 0;
    double seconds = 0;
};

TourResult runTour(GameDriver& game, const TourConfig& config);

} // namespace pilo::reliability
