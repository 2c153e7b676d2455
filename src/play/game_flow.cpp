/*
 * Runs a level from its start to the screen that follows. startGame starts the rules and steps
 * them each frame; endLevel stops the stepping and plays the banner and row bars, and a callback
 * at the end of that animation picks the result panel or the next level. Progress passes to the
 * next level through the start fields of GameStatus. The closing steps are actions on this layer,
 * so stopping its actions also cancels what would have followed.
 */
#include "common/screen_registry.h"
#include "engine/actions/actions.h"
#include "engine/director.h"
#include "play/game.h"

#include <cstdio>

namespace pilo {

void Game::startGame()
{
    play([](GameState& s, GameEvents& out) { s.start(out); });
    // The rules keep the fall step, the rising lines and the stage clock; the frame loop
    // steps them with the engine's clock, so the stage proof's path is the player's.
    schedule(&Game::stepRules, 0);
}

void Game::stepRules(float dt)
{
    play([dt, now = getCurrentTime()](GameState& s, GameEvents& out) { s.stepAt(now, dt, out); });
}

void Game::endLevel(bool success)
{
    // Stopped first, so the rules do not advance under the end animation.
    unschedule(&Game::stepRules);
    blockSprites_.clear(); // the last block stays on the board as it was
    if (success) {
        playEffect("sound/levelup.wav");
        displayLevelUpSuccess();
    } else {
        playEffect("sound/failed.wav");
        displayLevelUpFail();
    }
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
    removeForecastSprites();
    endBars.clear();
    // A new combo can appear while an older one is still fading, and both carry the same tag, so
    // the search repeats until none is left.
    while (Node* combo = designNode->getChildByTag(kComboTag)) {
        designNode->removeChild(combo, true);
    }

    const char* picture = !success            ? "game_failed.png"
                          : state_.actionMode ? "game_cleared.png"
                                              : "game_levelup.png";
    auto banner = spriteOrEmpty(picture);
    banner->setPosition(base(100, 180));
    boardSprite->addChild(banner, 10);

    const int top = state_.topRow();
    const auto addBar = [&](int row) {
        char name[32];
        // Five pictures repeat up the board: row 7 uses number 7 % 5 + 1 = 3.
        std::snprintf(name, sizeof name, success ? "end_ok_%i.png" : "end_no_%i.png", row % 5 + 1);
        auto bar = spriteOrEmpty(name);
        bar->setAnchorPoint({0, 0});
        // The bar is anchored at its lower left corner, so its height is the cell centre's 16 less
        // half the 19-unit pitch, which gives 6.5.
        bar->setPosition(base(6, 19.0f * float(row) + 6.5f));
        bar->setVisible(false);
        boardSprite->addChild(bar, 9);
        endBars.push_back(bar);
    };
    if (success) {
        // Success marks only the rows above the top row, from the top of the board down; failure
        // covers the whole board from the bottom up. With 18 rows and a top row of 4, bars go on
        // rows 17 to 5, 13 in all.
        for (int row = kRows - 1; row > top; --row) {
            addBar(row);
        }
        // The rules have added the bonus for these rows.
        if (!state_.actionMode) {
            displayScoreLabel();
        }
    } else {
        for (int row = 0; row < kRows; ++row) {
            addBar(row);
        }
    }

    std::vector<Ref<FiniteTimeAction>> steps;
    for (auto& bar : endBars) {
        // The callback holds its own reference, so the bar outlives a clearing of endBars.
        Ref<Sprite> b = bar;
        steps.push_back(CallFunc::create([this, b] { selLevelEndAnimaition(b); }));
        steps.push_back(DelayTime::create(0.1f));
    }
    // With 13 bars the finish comes after 13 * 0.1 + 1.0 = 2.3 s; with no bars, after one second.
    steps.push_back(DelayTime::create(1.0f));
    steps.push_back(CallFunc::create([this, success] { endAnimationFinished(success); }));
    runAction(Sequence::create(steps));
}

void Game::endAnimationFinished(bool success)
{
    // An action stage shows its result panel whether it was won or lost.
    if (state_.actionMode) {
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
    // Written before buildScreen, because Game::init reads these fields while the next layer is
    // being built.
    gameStatus->startLevel = state_.level + 1;
    gameStatus->startScore = state_.score;
    gameStatus->startLines = state_.lines;
    if (auto next = buildScreen(ScreenId::Play)) {
        Director::instance().replaceScene(next);
    }
}

namespace {

// Goes through the whole tree, since stopping a parent's actions leaves its children's running. No
// node is removed, so the child lists stay unchanged during the walk.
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

// Resets both this game's state and the start fields, so the next Game to be built begins at level
// 1 with no score or lines.
void Game::clearAllLevelSetting()
{
    state_.playEnded = true;
    state_.playing = false;
    state_.waitingStart = false;
    state_.level = 1;
    state_.score = 0;
    state_.lines = 0;
    gameStatus->startLevel = 1;
    gameStatus->startScore = 0;
    gameStatus->startLines = 0;
}

} // namespace pilo
