#include "common/game_status.h"

#include "common/game_context.h"
#include "core/game_state.h"

namespace pilo {

GameStatus* GameStatus::sharedInstance()
{
    return &GameContext::instance().status;
}

GameStatus::GameStatus() : promotion(nullptr), promotionRecord_(std::make_unique<PromotionInfo>())
{
    promotion = promotionRecord_.get();
}

void GameStatus::resetToDefaults()
{
    bgMusicOn = effectSoundOn = forecastOn = gestureOn = true;
    actionMode = false;
    stage = 1;
    startLevel = 1;
    startScore = startLines = 0;
    isButtonTouchable = true;
    play = nullptr;
    isBannerShown = false;
    *promotion = PromotionInfo{};
}

int gameStatusCode(const GameStatus& status)
{
    return status.play ? gameStatusCode(*status.play) : 2;
}

int gameStatusCode(const GameState& s)
{
    if (s.playing && !s.playEnded) {
        return s.paused ? 1 : 0;
    }
    return s.waitingStart ? 0 : 2;
}

} // namespace pilo
