/*
 * Plays the whole game through GameDriver by taps alone, one frame per tick, until the targets for
 * blocks and scene changes are met or something stops responding. Each tick notices a new screen,
 * resets the state kept for one visit, lets that screen's handler tap, steps the game and then
 * counts new blocks. The menu is the hub: its visits rotate through options, help, action and
 * classic, the live counts are compared there, and only there can the tour end normally. A failure
 * sets the stuck flag and its text in the result, which ends the loop the same way.
 */
#include "tour.h"

#include "autoplay/autoplayer.h"
#include "common/game_status.h"
#include "common/screen.h"
#include "engine/director.h"
#include "engine/random.h"
#include "play/play_layer.h"
#include "screens/stage_select.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace pilo::reliability {
namespace {

constexpr int kSettleFrames = 40; // after an arrival, before the first tap
// With the limit below, a screen gets one tap and five repeats. On the help screen these fall at
// frames 40, 641, 1242 and so on, and the tour is declared stuck 601 frames after the last.
constexpr int kRetapFrames = 600; // a tap that led nowhere is made again
constexpr int kMaxRetaps = 5;
constexpr int kResultWaitFrames = 90; // the result panel's animations

// Playing is the start and the hub: a pause to resume returns to it. PausedToQuit and Result have
// no way back; they last until another layer arrives, which sets Playing again for the next play.
enum class PlayPhase { Playing, PausedToResume, PausedToQuit, Result };

class Tour {
public:
    // The callback given to the autoplayer holds this, so the Tour must stay at one address while
    // the bot is in use.
    Tour(GameDriver& game, const TourConfig& config)
        : g_(game), cfg_(config), bot_({1, [this] { return clockLeft(); }})
    {
    }

    // The seconds are real time from the steady clock, not the driver's fake clock, while the
    // frames are the driver's total, including any stepped before the tour began.
    TourResult run()
    {
        const auto t0 = std::chrono::steady_clock::now();
        while (!finished_) {
            tick();
        }
        r_.frames = long(g_.frames());
        r_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return r_;
    }

private:
    // The share of the stage time still left: 30 of 120 gives 0.25. Without a play, or with no
    // time limit set, it is 1.0, which also avoids a division by zero.
    double clockLeft() const
    {
        PlayLayer* p = g_.play();
        return p && p->state().stageTimeTotal > 0
                   ? p->state().stageTimeLeft / p->state().stageTimeTotal
                   : 1.0;
    }

    // The order matters: arrival first, so that a handler never works with the last visit's state;
    // then the taps; then the step that lets the game act on them. A handler that finishes the
    // tour returns before the step, so the game stays on the frame that ended it.
    void tick()
    {
        const ScreenKind now = g_.screen();
        Screen* layer = g_.layer();
        // The layer pointer is compared, not the kind, so that one play following another, as
        // after a retry, still counts as an arrival. A fade is passed over, and at_ keeps the
        // screen being left until the fade is done.
        if (now != ScreenKind::Transition && now != ScreenKind::None && layer != lastLayer_) {
            arrive(now, layer);
        }
        if (at_ == ScreenKind::Play && now == ScreenKind::Play) {
            playFrame();
        } else if (now == at_ && now != ScreenKind::Transition) {
            screenFrame();
        }
        if (finished_) {
            return;
        }
        g_.step();
        ++framesHere_;
        if (at_ == ScreenKind::Play) {
            // Counted after the step, so a block dealt in this very frame is seen before the next
            // tick checks the caps.
            countBlock();
        }
        if (++sinceChange_ > cfg_.maxIdleFrames) {
            stuck(std::string("no scene change for ") + std::to_string(sinceChange_) +
                  " frames on " + screenName(at_));
        }
    }

    // Only marks the end. The caller carries on after it, so it must return or do nothing further
    // by itself.
    void stuck(const std::string& where)
    {
        r_.stuck = true;
        r_.stuckWhere = where;
        finished_ = true;
    }

    // Starts a visit: everything measured per screen goes back to zero, while totals and rotation
    // counters carry on. The splash is not counted at all, and scene changes count only once the
    // first menu has been measured.
    void arrive(ScreenKind now, Screen* layer)
    {
        if (trace_) {
            std::fprintf(stderr, "tour: frame %lu: %s -> %s\n", (unsigned long)g_.frames(),
                         screenName(at_), screenName(now));
        }
        previous_ = at_;
        at_ = now;
        lastLayer_ = layer;
        framesHere_ = 0;
        acted_ = false;
        actedAt_ = 0;
        retaps_ = 0;
        step_ = 0;
        sinceChange_ = 0;
        // Lets go of the last play's sprite. Held on, it would stay alive into the menu and show
        // up in the live node count there.
        lastCell_.reset();
        if (now == ScreenKind::Splash) {
            return;
        }
        if (seenMenu_) {
            ++r_.scenes;
        } else if (now == ScreenKind::Menu) {
            // The splash reaches the menu by a fade of its own, not the menu route that
            // drops what the screen before left in the caches; done here the same way,
            // so the first menu is measured as every later one.
            Router::dropUnusedResourcesOnArrival(Director::instance().runningScene(), true);
        }
        r_.arrivals[size_t(now)]++;
        if (now == ScreenKind::Play) {
            phase_ = PlayPhase::Playing;
            blocksThisPlay_ = 0;
            pausedOnce_ = false;
            const bool action = GameStatus::sharedInstance()->actionMode;
            (action ? r_.actionPlays : r_.classicPlays)++;
            // Spreads the missing blocks over the plays to come, taking about ten scene changes
            // per round, rounded up. With 1000 scenes and 100000 blocks wanted, 3 scenes done and
            // no block dealt, that is 100 rounds and a cap of 1000 blocks. The clamp keeps a
            // classic game at 20 blocks or more when the target is already passed, and at 4000 or
            // fewer when few rounds are left.
            const long rounds = std::max(1L, (cfg_.scenes - r_.scenes + 9) / 10);
            classicCap_ = std::clamp((cfg_.blocks - r_.blocks) / rounds, 20L, 4000L);
        }
        if (cfg_.progressEvery > 0 && r_.scenes > 0 && r_.scenes % cfg_.progressEvery == 0) {
            const MemoryFigures m = memoryNow();
            std::fprintf(
                stderr, "tour: %ld scene changes, %ld blocks, %lu frames, rss %ld kB, heap %lld\n",
                r_.scenes, r_.blocks, (unsigned long)g_.frames(), m.residentKb, m.heapBytes);
        }
    }

    // A tap that should lead away from this screen; made again when nothing happened.
    bool due()
    {
        if (framesHere_ < kSettleFrames) {
            return false;
        }
        if (!acted_) {
            return true;
        }
        if (framesHere_ - actedAt_ > kRetapFrames) {
            // Asking has a side effect: once the wait is over, each call uses up a retry. A caller
            // that gets true must therefore tap and call acted(), which restarts the wait, and
            // should put due() last among its conditions.
            if (++retaps_ > kMaxRetaps) {
                stuck(std::string("taps on ") + screenName(at_) + " lead nowhere");
                return false;
            }
            return true;
        }
        return false;
    }

    void acted()
    {
        acted_ = true;
        actedAt_ = framesHere_;
    }

    void screenFrame()
    {
        switch (at_) {
        case ScreenKind::Menu:
            menuFrame();
            break;
        case ScreenKind::Options:
            optionsFrame();
            break;
        case ScreenKind::Help:
            if (due()) {
                g_.tapBase(245, 65);
                acted();
            }
            break;
        case ScreenKind::StageSelect:
            stageSelectFrame();
            break;
        // Screens without a case get no taps. If one of them never moves on by itself, the idle
        // limit in tick() ends the tour.
        default:
            break;
        }
    }

    void menuFrame()
    {
        // Equality, not "at least", so the counts are taken once per visit, before any tap and at
        // the same age of the menu each time; otherwise the figures would not be comparable.
        if (framesHere_ == kSettleFrames && !acted_) {
            checkCounts();
            if (finished_) {
                return;
            }
        }
        if (!due()) {
            return;
        }
        // Comes after the count check, so the last return to the menu is compared too.
        if (r_.blocks >= cfg_.blocks && r_.scenes >= cfg_.scenes) {
            finished_ = true;
            return;
        }
        if (Screen* menu = g_.layer();
            menu && menu->designNode && menu->designNode->getChildByTag(100)) {
            ++r_.bannersSeen; // the promotion banner (tag 100)
        }
        // A repeated tap aims at the same target again; only a fresh visit moves the rotation on.
        // Visits 0, 1, 2, 3 go to options, help, action and classic, and visit 4 to options again.
        const long target = retaps_ > 0 ? lastTarget_ : menuVisits_++ % 4;
        lastTarget_ = target;
        switch (target) {
        case 0:
            g_.tapCorner(73, 70); // options
            break;
        case 1:
            g_.tapCorner(33, 70); // help
            break;
        case 2:
            g_.tapBase(160, 226); // action
            break;
        default:
            g_.tapBase(160, 172); // high score: the host is asked, the menu stays
            g_.tapBase(160, 280); // classic, through the advertisement call
            break;
        }
        acted();
    }

    // The first call sets the baseline and is not a return. Later calls compare with that
    // baseline, not with the previous menu, so a slow leak shows as a growing difference. The
    // memory figures are only recorded here; soak() judges them.
    void checkCounts()
    {
        const LiveCounts now = liveCounts();
        const MemoryFigures m = memoryNow();
        r_.lastMemory = m;
        r_.peakHeapBytes = std::max(r_.peakHeapBytes, m.heapBytes);
        r_.peakResidentKb = std::max(r_.peakResidentKb, m.residentKb);
        if (!seenMenu_) {
            seenMenu_ = true;
            r_.start = now;
            r_.firstMemory = m;
            return;
        }
        ++r_.menuReturns;
        if (cfg_.progressEvery > 0) {
            std::fprintf(stderr, "tour: menu return %ld (from %s): %s\n", r_.menuReturns,
                         screenName(previous_), now.text().c_str());
        }
        if (!(now == r_.start)) {
            ++r_.countMismatches;
            // Only the first difference is described, as the later ones often repeat it; the rest
            // are just counted.
            if (r_.firstMismatch.empty()) {
                r_.firstMismatch = "after " + std::to_string(r_.scenes) + " scene changes (from " +
                                   screenName(previous_) + "): " + now.text();
            }
        }
    }

    // Presses one switch at frames 40 and 60 and taps the way out from frame 100 on. step_ counts
    // the presses made in this visit, and the switch moves on by one each visit, so four visits
    // cover all four.
    void optionsFrame()
    {
        static constexpr float kSwitches[4][2] = {{105, 285}, {232, 285}, {105, 157}, {232, 157}};
        if (framesHere_ < kSettleFrames) {
            return;
        }
        const auto* s = kSwitches[optionVisits_ % 4];
        if (step_ < 2 && framesHere_ >= kSettleFrames + 20 * step_) {
            g_.tapBase(s[0], s[1]); // twice: the switch ends as it was, two flushes made
            ++r_.switchPresses;
            ++step_;
            return;
        }
        if (step_ >= 2 && framesHere_ >= kSettleFrames + 60 && due()) {
            // Only the first tap on the way out counts the visit; a repeat would otherwise skip a
            // switch.
            if (!acted_) {
                ++optionVisits_;
            }
            g_.tapBase(160, 60);
            acted();
        }
    }

    void stageSelectFrame()
    {
        // Back from a play (or from one that could not start): home.
        if (previous_ == ScreenKind::Play || previous_ == ScreenKind::StageSelect) {
            if (due()) {
                g_.tapBase(160, 60); // home
                acted();
            }
            return;
        }
        auto* select = dynamic_cast<StageSelect*>(g_.layer());
        if (!select || framesHere_ < kSettleFrames) {
            return;
        }
        // The stage is chosen once per visit, as the page turns below need a fixed goal. The open
        // stage is taken up to 80; past that, a random one from 1 to 80.
        if (step_ == 0) {
            const int open = select->openStage();
            chosenStage_ = open <= 80 ? open : 1 + int(random32() % 80);
            step_ = 1;
            pageTaps_ = 0;
        }
        // Stages count from 1, sixteen to a page in four columns. Stage 37 is on page 2 with j =
        // 4, so column 0 of row 1, tapped at x 66.5 and y 263.
        const int page = (chosenStage_ - 1) / 16;
        if (select->currentPage() < page) {
            // One tap every 40 frames gives the page time to turn before currentPage() is trusted
            // again. The 21st tap without reaching the page gives up.
            if (framesHere_ % 40 == 0) {
                g_.tapBase(300, 240); // next page
                if (++pageTaps_ > 20) {
                    stuck("stage select pages do not turn");
                }
            }
            return;
        }
        // The frame test stands before due() so that no retry is used up on a frame where no tap
        // would follow.
        if (framesHere_ % 40 != 0 || !due()) {
            return;
        }
        const int j = (chosenStage_ - 1) % 16;
        const float x = 66.5f + 62.5f * float(j % 4);
        const float y = 337.5f - 74.5f * float(j / 4);
        g_.tapBase(x, y);
        acted();
    }

    // A block is known by its first sprite: a different one means a new block. While the board has
    // none, lastCell_ is kept, so the same block is not counted twice after a gap.
    void countBlock()
    {
        PlayLayer* p = g_.play();
        if (!p || p->board().blockSprites().empty()) {
            return;
        }
        // Held, so that its address is not taken by the next block's sprite.
        if (p->board().blockSprites().front().get() != lastCell_.get()) {
            lastCell_ = p->board().blockSprites().front();
            ++r_.blocks;
            ++blocksThisPlay_;
        }
    }

    // Decides one frame of a play by its phase. The times are measured from phaseAt_, set when the
    // pause or the result began.
    void playFrame()
    {
        PlayLayer* p = g_.play();
        if (!p) {
            return;
        }
        const GameState* st = &p->state();
        switch (phase_) {
        case PlayPhase::Playing: {
            // Both are needed: the play can have ended before its panel is up, and a tap then
            // would hit nothing. Tested before the caps, so a finished play is not paused.
            if (st->playEnded && p->panels().popupLayer()) {
                phase_ = PlayPhase::Result;
                phaseAt_ = framesHere_;
                ++r_.results;
                return;
            }
            const bool playingNow = st->playing && !st->playEnded && !st->paused;
            // An action stage is capped by frames, and only when a cap is configured; a classic
            // game by its share of blocks from arrive().
            const bool overCap = st->actionMode
                                     ? cfg_.actionFrameCap > 0 && framesHere_ > cfg_.actionFrameCap
                                     : blocksThisPlay_ >= classicCap_;
            if (p->stageClock().stageUnusable() || (playingNow && overCap)) {
                if (pause(*p)) {
                    phase_ = PlayPhase::PausedToQuit;
                }
                return;
            }
            // The tenth block lasts many frames, so the flag is what limits this to one pause per
            // play.
            if (playingNow && !pausedOnce_ && blocksThisPlay_ == 10) {
                pausedOnce_ = true;
                if (pause(*p)) {
                    phase_ = PlayPhase::PausedToResume;
                }
                return;
            }
            if (playingNow) {
                bot_.move(*p);
            }
            if (framesHere_ > 60L * 60 * 60) {
                stuck("a play that never ends");
            }
            break;
        }
        case PlayPhase::PausedToResume:
            // One tap only, at frame 30 of the pause. From frame 41 a cleared paused flag means it
            // worked; after 400 frames the tour is stuck.
            if (framesHere_ - phaseAt_ == 30) {
                g_.tapBase(160, 300);
            } else if (framesHere_ - phaseAt_ > 40 && !st->paused) {
                phase_ = PlayPhase::Playing;
            } else if (framesHere_ - phaseAt_ > 400) {
                stuck("the pause panel's resume does nothing");
            }
            break;
        case PlayPhase::PausedToQuit:
            // Taps at frames 30, 330, 630 and so on up to 1830. Success is not tested here: the
            // next screen's arrival ends the phase.
            if ((framesHere_ - phaseAt_) % 300 == 30) {
                g_.tapBase(160, 180);
            }
            if (framesHere_ - phaseAt_ > 2000) {
                stuck("the pause panel's quit does nothing");
            }
            break;
        case PlayPhase::Result:
            resultFrame(*p);
            break;
        }
    }

    // False means nothing was done, as the play is already paused or over, and the caller must not
    // enter a paused phase. On success the phase clock starts here.
    bool pause(PlayLayer& p)
    {
        if (p.state().paused || p.state().playEnded) {
            return false;
        }
        p.panels().selPauseMenu(); // as the host's pause request does
        ++r_.pauses;
        phaseAt_ = framesHere_;
        return true;
    }

    // Taps at frames 90, 390 and so on up to 1890; the next turn, at 2190, is past the limit and
    // reports the panel as stuck. Each tap advances the result counter, so a repeat may pick
    // another button.
    void resultFrame(PlayLayer& p)
    {
        const GameState& st = p.state();
        const long waited = framesHere_ - phaseAt_;
        if (waited < kResultWaitFrames || (waited - kResultWaitFrames) % 300 != 0) {
            return;
        }
        if (waited > 2000) {
            stuck("the result panel's buttons do nothing");
            return;
        }
        if (!st.actionMode) {
            const bool retry = ++classicResults_ % 3 == 0;
            retry ? g_.tapBase(186, 85) : g_.tapBase(134, 85);
            return;
        }
        // A cleared stage with another after it shows three buttons at x 108, 160 and 212;
        // otherwise there are two, at 134 and 186. With three buttons, counts 0 to 3 give next,
        // retry, next, quit.
        const bool threeButtons = p.state().stageCleared && st.stage < StageClock::kLastStage;
        const long n = actionResults_++;
        if (threeButtons && n % 2 == 0) {
            g_.tapBase(212, 103); // next stage
        } else if (n % 5 == 1) {
            threeButtons ? g_.tapBase(160, 103) : g_.tapBase(186, 103); // retry
        } else {
            threeButtons ? g_.tapBase(108, 103) : g_.tapBase(134, 103); // quit
        }
    }

    GameDriver& g_;
    TourConfig cfg_;
    bool trace_ = std::getenv("PILO_TOUR_TRACE") != nullptr;
    autoplay::Autoplayer bot_;
    TourResult r_;
    bool finished_ = false;

    // The screen last arrived on, which during a fade differs from what the driver reports.
    ScreenKind at_ = ScreenKind::None;
    ScreenKind previous_ = ScreenKind::None;
    Screen* lastLayer_ = nullptr; // compared only, never followed
    long framesHere_ = 0;
    long sinceChange_ = 0;
    bool acted_ = false;
    long actedAt_ = 0;
    int retaps_ = 0;
    int step_ = 0;
    bool seenMenu_ = false;

    long menuVisits_ = 0;
    long lastTarget_ = 0;
    long optionVisits_ = 0;
    int chosenStage_ = 1;
    int pageTaps_ = 0;

    PlayPhase phase_ = PlayPhase::Playing;
    long phaseAt_ = 0;
    long blocksThisPlay_ = 0;
    long classicCap_ = 100;
    bool pausedOnce_ = false;
    long classicResults_ = 0;
    long actionResults_ = 0;
    Ref<Sprite> lastCell_;
};

} // namespace

TourResult runTour(GameDriver& game, const TourConfig& config)
{
    return Tour(game, config).run();
}

} // namespace pilo::reliability
