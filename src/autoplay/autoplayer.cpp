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

void Autoplayer::tick()
{
    if (Game* g = runningGame()) {
        move(*g);
    }
}

bool Autoplayer::move(Game& game)
{
    // The shared status, not the rules' copy: the pause panel writes only the status.
    const GameStatus* st = game.gameStatus;
    const auto step =
        player_.next(game.state(), st && st->playing && !st->playEnded && !st->paused);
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

} // namespace pilo::autoplay
