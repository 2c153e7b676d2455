/*
 * Runs a level from the first deal to its end. startGame deals and starts the timers; gameOver or
 * levelClear stops them and plays the closing bars, and endAnimationFinished then picks the next
 * level or a result display. That ending hangs on one action sequence run by this layer, so
 * stopping the layer's actions also cancels what would follow it.
 */
#include "common/screen_registry.h"
#include "core/game.h"
#include "engine/actions/actions.h"
#include "engine/director.h"

#include <cstdio>

namespace pilo {

void Game::startGame()
{
    gameStatus->waitingStart = false;
    createBlockPool();
    // blockMoveDown and createUpBlock return at once while playing is false, which is how a first
    // deal without room leaves it.
    schedule(&Game::blockMoveDown, fallInterval);
    if (gameStatus->actionMode) {
        schedule(&Game::decreaseStageTime, 1.0f);
    } else {
        schedule(&Game::createUpBlock, float(upBlockInterval));
    }
    comboTime = 0;
}

void Game::gameOver()
{
    gameStatus->playEnded = true;
    gameStatus->paused = false;
    gameStatus->playing = false;
    unschedule(&Game::createUpBlock);
    unschedule(&Game::blockMoveDown);
    if (gameStatus->actionMode) {
        stageCleared = false;
        unschedule(&Game::decreaseStageTime);
    }
    blockCells.clear();
    playEffect("sound/failed.wav");
    displayLevelUpFail();
}

void Game::levelClear()
{
    gameStatus->playEnded = true;
    gameStatus->paused = false;
    unschedule(&Game::createUpBlock);
    unschedule(&Game::blockMoveDown);
    if (gameStatus->actionMode) {
        stageCleared = true;
        unschedule(&Game::decreaseStageTime);
    }
    // The landed cells already belong to the matrix, so their pictures stay on the board.
    blockCells.clear();
    playEffect("sound/levelup.wav");
    displayLevelUpSuccess();
}

void Game::displayLevelUpFail()
{
    startEndAnimation(false);
}

void Game::displayLevelUpSuccess()
{
    startEndAnimation(true);
}

void Game::selLevelEndAnimaition(Node* bar)
{
    if (bar) {
        bar->setVisible(true);
    }
}

void Game::startEndAnimation(bool success)
{
    for (auto& f : forecastCells) {
        if (f->sprite) {
            f->sprite->removeFromParent(true);
        }
    }
    forecastCells.clear();
    endBars.clear();

    const char* picture = !success                 ? "game_failed.png"
                          : gameStatus->actionMode ? "game_cleared.png"
                                                   : "game_levelup.png";
    auto banner = spriteOrEmpty(picture);
    banner->setPosition(base(100, 180));
    boardSprite->addChild(banner, 10);

    int top = -1; // highest occupied row of the play area
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (!cellAt(r, c)->isEmpty()) {
                top = r;
            }
        }
    }
    const auto addBar = [&](int row) {
        char name[32];
        // Five pictures repeat up the board: row 4 uses number 5 and row 17 uses number 3.
        std::snprintf(name, sizeof name, success ? "end_ok_%i.png" : "end_no_%i.png", row % 5 + 1);
        auto bar = spriteOrEmpty(name);
        bar->setAnchorPoint({0, 0});
        bar->setPosition(base(6, 19.0f * float(row) + 6.5f));
        bar->setVisible(false);
        boardSprite->addChild(bar, 9);
        endBars.push_back(bar);
    };
    if (success) {
        // One bar for each empty row above the stack, from the top down. With the highest cell in
        // row 4 that is 13 bars and 260 points; an empty board keeps top at -1 and gives 18 bars
        // and 360.
        for (int row = kRows - 1; row > top; --row) {
            addBar(row);
        }
        gameStatus->score += 20 * (17 - top);
        if (!gameStatus->actionMode) {
            displayScoreLabel();
        }
    } else {
        for (int row = 0; row < kRows; ++row) {
            addBar(row);
        }
    }

    std::vector<Ref<FiniteTimeAction>> steps;
    for (auto& bar : endBars) {
        // The captured reference keeps the bar alive as long as the action that will show it.
        Ref<Sprite> b = bar;
        steps.push_back(CallFunc::create([this, b] { selLevelEndAnimaition(b); }));
        steps.push_back(DelayTime::create(0.1f));
    }
    // A lost game has 18 bars, so its result follows about 2.8 seconds after the first one.
    steps.push_back(DelayTime::create(1.0f));
    steps.push_back(CallFunc::create([this, success] { endAnimationFinished(success); }));
    runAction(Sequence::create(steps));
}

// Action mode takes the same path for both outcomes; gameOver and levelClear have already stored
// which one it was in stageCleared.
void Game::endAnimationFinished(bool success)
{
    if (gameStatus->actionMode) {
        displayActionResult();
    } else if (success) {
        moveToNextLevel();
    } else {
        displayClassicResult();
    }
}

void Game::moveToNextLevel()
{
    unscheduleAllSelectors();
    // Raised before the screen is built, so code that reads the level while building gets the new
    // one.
    ++gameStatus->level;
    if (auto next = buildScreen(ScreenId::Play)) {
        Director::instance().replaceScene(next);
    }
}

namespace {

// Goes through the whole subtree, since actions run on the board, banner and cells as well as on
// the layer.
void stopActionsBelow(Node* node)
{
    node->stopAllActions();
    for (const auto& child : node->children()) {
        stopActionsBelow(child.get());
    }
}

} // namespace

void Game::stopPlayForLeaving()
{
    unscheduleAllSelectors();
    // Everything the leaving screen still runs: the banner and the ready/go drops under
    // the board, flying cells, the combo picture.
    stopActionsBelow(this);
}

void Game::clearAllLevelSetting()
{
    // With playEnded set and playing false, the move, turn, drop and rise operations refuse to
    // act. The mode and the stage are left as they are.
    gameStatus->playEnded = true;
    gameStatus->playing = false;
    gameStatus->waitingStart = false;
    gameStatus->level = 1;
    gameStatus->score = 0;
    gameStatus->lines = 0;
}

} // namespace pilo
