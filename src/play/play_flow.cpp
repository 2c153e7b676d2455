#include "common/screen_registry.h"
#include "engine/actions/actions.h"
#include "engine/director.h"
#include "play/play_layer.h"

namespace pilo {

void PlayLayer::displayReadyGoImage(float)
{
    if (stageClock_.stageUnusable()) {
        return; // on the way back to the stage select
    }
    readOuts_.displayReadyGoImage(
        *board_.boardSprite(), [this] { playReadyGoSound(); }, [this] { startGame(); });
}

void PlayLayer::playReadyGoSound()
{
    playEffect("sound/readygo.wav");
}

void PlayLayer::startGame()
{
    play([](GameState& s, GameEvents& out) { s.start(out); });
    // The rules keep the fall step, the rising lines and the stage clock; the frame loop
    // steps them with the engine's clock, so the stage proof's path is the player's.
    schedule(&PlayLayer::stepRules, 0);
}

void PlayLayer::stepRules(float dt)
{
    play([dt, now = getCurrentTime()](GameState& s, GameEvents& out) { s.stepAt(now, dt, out); });
}

void PlayLayer::endLevel(bool success)
{
    unschedule(&PlayLayer::stepRules);
    board_.keepLastBlock();
    playEffect(success ? "sound/levelup.wav" : "sound/failed.wav");
    startEndAnimation(success);
}

void PlayLayer::startEndAnimation(bool success)
{
    board_.removeForecast();
    readOuts_.removeCombos();
    board_.addEndBars(success);
    // The rules have added the bonus for the empty rows.
    if (success && !state_.actionMode) {
        readOuts_.displayScoreLabel();
    }
    std::vector<Ref<FiniteTimeAction>> steps;
    for (const Ref<Sprite>& bar : board_.endBars()) {
        steps.push_back(CallFunc::create([b = bar] { BoardView::showEndBar(b.get()); }));
        steps.push_back(DelayTime::create(0.1f));
    }
    steps.push_back(DelayTime::create(1.0f));
    steps.push_back(CallFunc::create([this, success] { endAnimationFinished(success); }));
    runAction(Sequence::create(steps));
}

void PlayLayer::endAnimationFinished(bool success)
{
    if (state_.actionMode) {
        panels_.displayActionResult();
    } else if (success) {
        moveToNextLevel();
    } else {
        panels_.displayClassicResult();
    }
}

void PlayLayer::moveToNextLevel()
{
    unscheduleAllSelectors();
    GameStatus* gameStatus = status();
    gameStatus->startLevel = state_.level + 1;
    gameStatus->startScore = state_.score;
    gameStatus->startLines = state_.lines;
    if (auto next = buildScreen(ScreenId::Play)) {
        Director::instance().replaceScene(next);
    }
}

namespace {

void stopActionsBelow(Node* node)
{
    node->stopAllActions();
    for (const auto& child : node->children()) {
        stopActionsBelow(child.get());
    }
}

} // namespace

void PlayLayer::stopPlayForLeaving()
{
    unscheduleAllSelectors();
    // Everything the leaving screen still runs: the banner and the ready/go drops under
    // the board, flying cells, the combo picture.
    stopActionsBelow(this);
}

void PlayLayer::clearAllLevelSetting()
{
    state_.playEnded = true;
    state_.playing = false;
    state_.waitingStart = false;
    state_.level = 1;
    state_.score = 0;
    state_.lines = 0;
    GameStatus* gameStatus = status();
    gameStatus->startLevel = 1;
    gameStatus->startScore = 0;
    gameStatus->startLines = 0;
}

} // namespace pilo
