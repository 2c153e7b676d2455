/*
 * Finds the play layer by its tag under the running scene and lets the rules player make at most
 * one move on it per tick.
 */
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
    return player_.move(game, game.state());
}

} // namespace pilo::autoplay
