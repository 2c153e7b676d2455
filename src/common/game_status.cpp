/*
 * Owns the single play-state object and condenses its flags into the host's status code.
 */
#include "common/game_status.h"

namespace pilo {

GameStatus* GameStatus::sharedInstance()
{
    static GameStatus status; // lives until the process ends
    return &status;
}

GameStatus::GameStatus() : promotion(nullptr), promotionRecord_(std::make_unique<PromotionInfo>())
{
    promotion = promotionRecord_.get();
}

// The promotion record is overwritten in place, so pointers to it remain valid.
void GameStatus::resetToDefaults()
{
    bgMusicOn = effectSoundOn = forecastOn = gestureOn = true;
    actionMode = playEnded = waitingStart = playing = paused = false;
    isButtonTouchable = true;
    level = 1;
    score = lines = 0;
    stage = 1;
    blockType = 0;
    isBannerShown = false;
    *promotion = PromotionInfo{};
}

int gameStatusCode(const GameStatus& s)
{
    // A game that has ended falls through even while playing is still set, and reports 2 unless
    // waitingStart holds.
    if (s.playing && !s.playEnded) {
        return s.paused ? 1 : 0;
    }
    return s.waitingStart ? 0 : 2;
}

} // namespace pilo
