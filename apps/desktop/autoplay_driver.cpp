/*
 * Plays the game unattended, one decision per tick(). While a play layer runs, tick() either waits
 * out a result panel and retries, or asks the planner for a step and sends it through the apply
 * callback. With no play layer it looks for the main menu and starts a game from there.
 */
#include "autoplay_driver.h"

#include "autoplay/autoplayer.h"
#include "common/game_status.h"
#include "common/running_screen.h"
#include "engine/director.h"
#include "play/play_layer.h"
#include "screens/menu_screen.h"

namespace pilo::desktop {
namespace {

constexpr int kFramesPerMove = 6; // watchable: about ten moves a second
constexpr int kResultPause = 150; // frames to look at a result panel before retrying

PlayLayer* runningPlay()
{
    return dynamic_cast<PlayLayer*>(autoplay::runningGame());
}

MainMenu* runningMenu()
{
    // Null during a transition, so tick() does not navigate from a screen that is being swapped.
    if (Director::instance().isTransitionRunning()) {
        return nullptr;
    }
    return dynamic_cast<MainMenu*>(runningScreen());
}

replay::Event::Op opFor(autoplay::Step step)
{
    using autoplay::Step;
    using Op = replay::Event::Op;
    switch (step) {
    case Step::Hold:
        return Op::Hold;
    case Step::Turn:
        return Op::Turn;
    case Step::MoveLeft:
        return Op::MoveLeft;
    case Step::MoveRight:
        return Op::MoveRight;
    case Step::HardDrop:
        break;
    }
    return Op::HardDrop;
}

} // namespace

// apply must hold a callable: tick() calls it unchecked, and an empty std::function throws.
AutoplayDriver::AutoplayDriver(int stage, Apply apply) : stage_(stage), apply_(std::move(apply)) {}

void AutoplayDriver::tick()
{
    if (PlayLayer* play = runningPlay()) {
        if (play->panels().popupLayer() && play->state().playEnded) {
            // The count keeps growing while the router is busy, so the retry goes out on the first
            // free tick from the 150th on.
            if (++idleFrames_ >= kResultPause && play->router().isAvailable()) {
                idleFrames_ = 0;
                play->panels().selDoRetry();
            }
            return;
        }
        idleFrames_ = 0;
        const GameState& st = play->state();
        if (!st.playing || st.playEnded || st.paused || !st.hasBlock()) {
            return;
        }
        if (cooldown_ > 0) {
            --cooldown_;
            return;
        }
        const GameState& s = play->state();
        const double clock =
            s.stageTimeTotal > 0 ? double(s.stageTimeLeft / s.stageTimeTotal) : 1.0;
        const auto choice = planner_.choose(autoplay::RulesPlayer::read(play->state(), clock));
        apply_(opFor(choice ? choice->next() : autoplay::Step::HardDrop));
        // The move's own tick counts as one of the six: 5 is stored, five ticks count it down to
        // 0, and the sixth moves again.
        cooldown_ = kFramesPerMove - 1;
        return;
    }
    MainMenu* menu = runningMenu();
    if (!menu || !menu->router().isAvailable()) {
        return;
    }
    // Zero or a negative stage means none was chosen.
    if (stage_ > 0) {
        // Straight into the chosen stage, as the stage select would start it.
        GameStatus* st = GameStatus::sharedInstance();
        st->actionMode = true;
        st->stage = stage_;
        menu->router().goClassic();
    } else {
        menu->moveToClassicMode();
    }
}

} // namespace pilo::desktop
