#pragma once

#include "autoplay/planner/planner.h"

#include <functional>
#include <optional>

namespace pilo {
class GameState;
} // namespace pilo

namespace pilo::autoplay {

// A player made of code, on the rules alone: once per frame it looks at the board,
// the falling block, the queue and the hold as a player would and chooses at most one
// move. The play screen's autoplayer hands its choices to the controls; the stage proof
// plays them on a bare GameState.
class RulesPlayer {
public:
    struct Config {
        int framesPerMove = 1;             // 1: a move every frame
        std::function<double()> clockLeft; // fraction of the stage clock left, if any
    };
    RulesPlayer();
    explicit RulesPlayer(Config config);

    // The move to make now, while the game is live (playing, not ended, not paused) and a
    // block falls; counts as a move.
    std::optional<Step> next(const GameState& state);
    // Plays one move on `target`, which has the rules' verbs and shows `state`: the rules
    // themselves or a play screen over them. False when it is not the moment to move.
    template <class Target> bool move(Target& target, const GameState& state)
    {
        const auto step = next(state);
        if (step) {
            takeStep(target, *step);
        }
        return step.has_value();
    }
    bool move(GameState& state) { return move(state, state); }

    static Situation read(const GameState& state, double clockLeft);
    long movesMade() const { return moves_; }

private:
    Config config_;
    Planner planner_;
    int cooldown_ = 0;
    long moves_ = 0;
};

} // namespace pilo::autoplay
