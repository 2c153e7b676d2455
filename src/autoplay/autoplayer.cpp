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
    const GameState& s = game.state();
    const auto step = player_.next(s, s.playing && !s.playEnded && !s.paused);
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
