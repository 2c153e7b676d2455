#pragma once

#include <cstdint>

namespace pilo {
class PlayLayer;
}

namespace pilo::replay {

// A hash of everything the rules decide: the board, the falling block, the queue and
// hold, score, lines, level, stage, the combo streak and the stage clock. Two runs of
// one replay agree on it exactly when they played out the same.
uint64_t stateDigest(const PlayLayer& game);

} // namespace pilo::replay
