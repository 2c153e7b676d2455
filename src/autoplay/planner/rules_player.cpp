/*
 * Turns a GameState into the planner's Situation and returns only the first step of the plan made
 * from it. The plan is made afresh for each move, so it follows whatever the board and block have
 * become.
 */
#include "autoplay/planner/rules_player.h"

#include "core/game_state.h"

#include <algorithm>

namespace pilo::autoplay {

RulesPlayer::RulesPlayer() : RulesPlayer(Config{}) {}

RulesPlayer::RulesPlayer(Config config) : config_(std::move(config)) {}

Situation RulesPlayer::read(const GameState& state, double clockLeft)
{
    Situation s;
    for (int r = 0; r < Grid::kRows; ++r) {
        for (int c = 0; c < Grid::kColumns; ++c) {
            if (state.cellType(r, c) != GameState::kEmpty) {
                s.grid.set(r, c);
            }
        }
    }
    s.current = state.block;
    s.angle = state.turnAngle % 360;
    s.nextType = state.queue.empty() ? -1 : state.queue.front();
    s.heldType = state.heldType();
    s.holdUsed = state.holdUsed;
    s.clockLeft = clockLeft;
    return s;
}

std::optional<Step> RulesPlayer::next(const GameState& state)
{
    const bool live = state.playing && !state.playEnded && !state.paused;
    if (!live || !state.hasBlock()) {
        return std::nullopt;
    }
    // Counted after the live check, so pauses and frames without a block do not use up the wait.
    if (cooldown_ > 0) {
        --cooldown_;
        return std::nullopt;
    }
    const double clock = config_.clockLeft ? config_.clockLeft() : 1.0;
    const auto choice = planner_.choose(read(state, clock));
    ++moves_;
    // framesPerMove 3 sets 2: two frames wait and the third moves.
    cooldown_ = std::max(0, config_.framesPerMove - 1);
    return choice ? choice->next() : Step::HardDrop;
}

} // namespace pilo::autoplay
