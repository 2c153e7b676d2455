#pragma once

#include "autoplay/planner.h"

#include <functional>

namespace pilo {
class Game;
}

namespace pilo::autoplay {

// A player made of code. Once per frame it looks at the running play layer as a
// player would (board, falling block, queue, hold) and makes at most one move,
// through the same block operations the on-screen controls call.
class Autoplayer {
public:
    struct Config {
        int framesPerMove = 1;             // 1: a move every frame
        std::function<double()> clockLeft; // fraction of the stage clock left, if any
    };
    Autoplayer();
    explicit Autoplayer(Config config);

    void tick();
    // Plays one move on the given layer; false when it is not the moment to move.
    bool move(Game& game);

    static Situation read(const Game& game, double clockLeft);
    long movesMade() const { return moves_; }

private:
    Config config_;
    Planner planner_;
    int cooldown_ = 0;
    long moves_ = 0;
};

// The play layer of the running scene, or null.
Game* runningGame();

} // namespace pilo::autoplay
