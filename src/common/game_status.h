#pragma once

#include <memory>
#include <string>

namespace pilo {

class GameState;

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

// What outlives the screens: the player's switches, the game the menus chose for the
// next play scene, the touch-button flag, the banner flag and the promotion record. The
// play itself is the rules value of the play scene; `play` points at it while it lives.
class GameStatus {
public:
    static GameStatus* sharedInstance();
    virtual ~GameStatus() = default;

    bool bgMusicOn = true;
    bool effectSoundOn = true;
    bool forecastOn = true;
    bool gestureOn = true;
    // The mode and stage chosen on the menus, for the next play scene.
    bool actionMode = false;
    int stage = 1;
    // Where the next classic play scene starts: level 1, no score and no lines for a new
    // game; the scene of the next level takes them on from the level before.
    int startLevel = 1;
    int startScore = 0;
    int startLines = 0;
    bool isButtonTouchable = true;
    PromotionInfo* promotion;
    bool isBannerShown = false;
    // The rules of the play scene built last, while it lives (null on the menus): what
    // the host's status code reads.
    const GameState* play = nullptr;

    // Back to the values of a new process, for tests and headless proof runs.
    void resetToDefaults();

    GameStatus();
    GameStatus(const GameStatus&) = delete;
    GameStatus& operator=(const GameStatus&) = delete;

private:
    std::unique_ptr<PromotionInfo> promotionRecord_;
};

// The code the host reads through nativeGetGameStatus, from the play scene's rules: 1
// paused, 0 running or opening, 2 no game (no play scene, or its game has ended).
int gameStatusCode(const GameStatus& status);
int gameStatusCode(const GameState& play);

} // namespace pilo
