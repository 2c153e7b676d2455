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

std::optional<Step> RulesPlayer::next(const GameState& state, bool live)
{
    if (!live || !state.hasBlock()) {
        return std::nullopt;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return std::nullopt;
    }
    const double clock = config_.clockLeft ? config_.clockLeft() : 1.0;
    const auto choice = planner_.choose(read(state, clock));
    ++moves_;
    cooldown_ = std::max(0, config_.framesPerMove - 1);
    return choice ? choice->next() : Step::HardDrop;
}

bool RulesPlayer::move(GameState& state)
{
    const auto step = next(state, state.playing && !state.playEnded && !state.paused);
    if (!step) {
        return false;
    }
    switch (*step) {
    case Step::Hold:
        state.hold();
        break;
    case Step::Turn:
        state.turn();
        break;
    case Step::MoveLeft:
        state.move(-1);
        break;
    case Step::MoveRight:
        state.move(1);
        break;
    case Step::HardDrop:
        state.hardDrop();
        break;
    }
    return true;
}

} // namespace pilo::autoplay
