#pragma once

#include "autoplay/planner.h"

#include <functional>
#include <optional>

namespace pilo {
class Game;
class GameState;
} // namespace pilo

namespace pilo::autoplay {

// A player made of code. Once per frame it looks at the rules as a player would
// (board, falling block, queue, hold) and makes at most one move: on the rules alone,
// or on a running play layer through the block operations its controls call.
class Autoplayer {
public:
    struct Config {
        int framesPerMove = 1;             // 1: a move every frame
        std::function<double()> clockLeft; // fraction of the stage clock left, if any
    };
    Autoplayer();
    explicit Autoplayer(Config config);

    void tick();
    // Plays one move; false when it is not the moment to move.
    bool move(Game& game);
    bool move(GameState& state);

    static Situation read(const GameState& state, double clockLeft);
    long movesMade() const { return moves_; }

private:
    // The move to make now, if `live` (playing, not ended, not paused) and a block falls.
    std::optional<Step> next(const GameState& state, bool live);

    Config config_;
    Planner planner_;
    int cooldown_ = 0;
    long moves_ = 0;
};

// The play layer of the running scene, or null.
Game* runningGame();

} // namespace pilo::autoplay
