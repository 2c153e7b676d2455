#include "autoplay/autoplayer.h"

#include "core/game_state.h"
#include "engine/director.h"
#include "play/play_layer.h"

namespace pilo::autoplay {

PlayLayer* runningGame()
{
    Scene* s = Director::instance().runningScene();
    return s ? dynamic_cast<PlayLayer*>(s->getChildByTag(PlayLayer::kSceneTag)) : nullptr;
}

void Autoplayer::tick()
{
    if (PlayLayer* g = runningGame()) {
        move(*g);
    }
}

bool Autoplayer::move(PlayLayer& game)
{
    const GameState& s = game.state();
    const auto step = player_.next(s, s.playing && !s.playEnded && !s.paused);
    if (!step) {
        return false;
    }
    switch (*step) {
    case Step::Hold:
        game.hold();
        break;
    case Step::Turn:
        game.turn();
        break;
    case Step::MoveLeft:
        game.move(-1);
        break;
    case Step::MoveRight:
        game.move(1);
        break;
    case Step::HardDrop:
        game.hardDrop();
        break;
    }
    return true;
}

} // namespace pilo::autoplay
