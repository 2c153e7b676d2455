/*
 * Copies the rules' state into a Situation, asks the planner for a choice and carries out one step
 * of it. Both move() overloads get their step from next(), so pacing and counting are the same;
 * they differ in whether the play layer or the rules perform it. tick() looks up the running game
 * on each call and does nothing without one.
 */
#include "autoplay/autoplayer.h"

#include "core/game_state.h"
#include "engine/director.h"
#include "play/game.h"

namespace pilo::autoplay {

Game* runningGame()
{
    Scene* s = Director::instance().runningScene();
    return s ? dynamic_cast<Game*>(s->getChildByTag(Game::kSceneTag)) : nullptr;
}

Autoplayer::Autoplayer() : Autoplayer(Config{}) {}

Autoplayer::Autoplayer(Config config) : config_(std::move(config)) {}

Situation Autoplayer::read(const GameState& state, double clockLeft)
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
    s.angle = state.rotateAngle % 360;
    s.nextType = state.queue.empty() ? -1 : state.queue.front();
    s.heldType = state.heldType();
    s.holdUsed = state.holdUsed;
    s.clockLeft = clockLeft;
    return s;
}

void Autoplayer::tick()
{
    if (Game* g = runningGame()) {
        move(*g);
    }
}

std::optional<Step> Autoplayer::next(const GameState& state, bool live)
{
    // Frames that are not live leave the cooldown as it is, so a pause does not use it up.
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
    // With framesPerMove at 3 the cooldown becomes 2: the next two live calls return nothing and
    // the third moves. Values of 1 or less give a move on every call.
    cooldown_ = std::max(0, config_.framesPerMove - 1);
    // When the planner finds no choice the block is dropped, so play still goes on.
    return choice ? choice->next() : Step::Drop;
}

bool Autoplayer::move(Game& game)
{
    // The shared status, not the rules' copy: the pause panel writes only the status.
    const GameStatus* st = game.gameStatus;
    const auto step = next(game.state(), st && st->playing && !st->playEnded && !st->paused);
    if (!step) {
        return false;
    }
    switch (*step) {
    case Step::Hold:
        game.currentBlockHold();
        break;
    case Step::Rotate:
        game.blockRotate();
        break;
    case Step::Left:
        game.blockMoveLeft();
        break;
    case Step::Right:
        game.blockMoveRight();
        break;
    case Step::Drop:
        game.blockFall();
        break;
    }
    return true;
}

bool Autoplayer::move(GameState& state)
{
    const auto step = next(state, state.playing && !state.playEnded && !state.paused);
    if (!step) {
        return false;
    }
    switch (*step) {
    case Step::Hold:
        state.hold();
        break;
    case Step::Rotate:
        state.turn();
        break;
    case Step::Left:
        state.move(-1);
        break;
    case Step::Right:
        state.move(1);
        break;
    case Step::Drop:
        state.hardDrop();
        break;
    }
    return true;
}

} // namespace pilo::autoplay
