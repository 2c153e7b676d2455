#pragma once

#include <memory>
#include <string>

namespace pilo {

// What the promotion feed last learned. The download worker reads imagePath and
// writes downloadComplete under the feed's lock; everything else is main-thread only.
class PromotionInfo {
public:
    virtual ~PromotionInfo() = default;

    bool downloadComplete = false;
    std::string imagePath;
    std::string imageUrl;
    std::string linkUrl;
};

// The process-wide play state that outlives the screens.
class GameStatus {
public:
    static GameStatus* sharedInstance();
    virtual ~GameStatus() = default;

    bool bgMusicOn = true;
    bool effectSoundOn = true;
    bool forecastOn = true;
    bool gestureOn = true;
    bool actionMode = false;
    bool playEnded = false;
    bool waitingStart = false;
    bool playing = false;
    bool paused = false;
    bool isButtonTouchable = true;
    int level = 1;
    int score = 0;
    int lines = 0;
    int stage = 1;
    int blockType = 0;
    PromotionInfo* promotion;
    bool isBannerShown = false;

    // Back to the values of a new process, for tests and headless proof runs.
    void resetToDefaults();

private:
    GameStatus();
    std::unique_ptr<PromotionInfo> promotionRecord_;
};

// The code the host reads through nativeGetGameStatus: 1 paused, 0 running or
// opening, 2 no game.
int gameStatusCode(const GameStatus& status);

} // namespace pilo
