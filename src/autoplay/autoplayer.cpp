#include "autoplay/autoplayer.h"

#include "core/game.h"
#include "engine/director.h"

namespace pilo::autoplay {

Game* runningGame()
{
    Scene* s = Director::instance().runningScene();
    return s ? dynamic_cast<Game*>(s->getChildByTag(Game::kSceneTag)) : nullptr;
}

Autoplayer::Autoplayer() : Autoplayer(Config{}) {}

Autoplayer::Autoplayer(Config config) : config_(std::move(config)) {}

Situation Autoplayer::read(const Game& game, double clockLeft)
{
    Situation s;
    for (int r = 0; r < Grid::kRows; ++r) {
        for (int c = 0; c < Grid::kColumns; ++c) {
            const GameCell* cell = game.cellAt(r, c);
            if (cell && !cell->isEmpty()) {
                s.grid.set(r, c);
            }
        }
    }
    s.current.type = game.gameStatus->blockType;
    s.current.count = int(std::min<size_t>(game.blockCells.size(), 3));
    for (int i = 0; i < s.current.count; ++i) {
        s.current.cells[size_t(i)] = {game.blockCells[size_t(i)]->x, game.blockCells[size_t(i)]->y};
    }
    s.angle = game.rotateAngle % 360;
    s.nextType = game.blockQueue.empty() ? -1 : game.blockQueue.front();
    s.heldType = game.blockQueue.size() > 4 ? game.blockQueue[4] : -1;
    s.holdUsed = game.holdUsed;
    s.clockLeft = clockLeft;
    return s;
}

void Autoplayer::tick()
{
    if (Game* g = runningGame()) {
        move(*g);
    }
}

bool Autoplayer::move(Game& game)
{
    const GameStatus* st = game.gameStatus;
    if (!st || !st->playing || st->playEnded || st->paused || game.blockCells.empty()) {
        return false;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return false;
    }
    const double clock = config_.clockLeft ? config_.clockLeft() : 1.0;
    const auto choice = planner_.choose(read(game, clock));
    switch (choice ? choice->next() : Step::Drop) {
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
    ++moves_;
    cooldown_ = std::max(0, config_.framesPerMove - 1);
    return true;
}

} // namespace pilo::autoplay
