/*
 * Drives the pause and result panels of the play screen by taps and direct calls. A test starts a
 * classic game or a stage, ends it with gameOver or levelClear or lets its time run out, and steps
 * until the panel's popup exists. It then reads the pictures and digits found under that popup, or
 * taps its buttons and checks which screen follows. Loops over several cases reset the director at
 * the end of each round, because the director and the settings are shared by the rounds.
 */
#include "common/settings_keys.h"
#include "engine/audio_engine.h"
#include "engine/device.h"
#include "picture_pixels.h"
#include "play_screen_fixture.h"

namespace pilo::testing {
namespace {

using PlayPanels = PlayScreen;

// Tap points in the base coordinates that tapBase takes. The result buttons are centred on x 160,
// so their places depend on how many there are: two sit at 134 and 186, while with three the
// middle one is at 160 and the right one at 212.
constexpr Vec2 kClassicRetry{186, 85}, kClassicHome{134, 85};
constexpr Vec2 kActionNext{212, 103}, kActionRetryOfThree{160, 103};
constexpr Vec2 kActionQuitOfTwo{134, 103};
constexpr Vec2 kPause{33, 425}, kPauseResume{160, 300}, kPauseQuit{160, 180};

// Ends the classic game with the given score and waits for the result panel.
PlayLayer* classicResult(PlayScreen& t, int score)
{
    PlayLayer* p = t.startPlay();
    // The score has to be in place before gameOver, since the result is made from it.
    t.st().score = score;
    p->gameOver();
    EXPECT_TRUE(t.h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    return p;
}

// Returns the direct child of the popup whose digit pictures, named with the prefix, read as the
// given text, or null if there is none. Deeper nodes are not searched.
Node* readOutHolding(Node* popup, const std::string& prefix, const std::string& shown)
{
    for (const auto& c : popup->children()) {
        if (PlayScreen::shownText(c, prefix, true) == shown) {
            return c;
        }
    }
    return nullptr;
}

TEST_F(PlayPanels, ANewClassicRecordIsStoredBadgedAndSent)
{
    // An older, lower best is stored before the game starts, so 1500 has something to beat.
    SettingsStore::instance().setIntegerForKey(keys::kBestScore, 1200);
    SettingsStore::instance().flush();
    PlayLayer* p = classicResult(*this, 1500);
    // Beside NEW!, the best is the record just made.
    EXPECT_NE(readOutHolding(p->panels().popupLayer(), "best_score", "1500"), nullptr);
    EXPECT_EQ(readOutHolding(p->panels().popupLayer(), "best_score", "1200"), nullptr);
    Node* score = readOutHolding(p->panels().popupLayer(), "result_score", "1500");
    ASSERT_NE(score, nullptr);
    Sprite* badge =
        findPicture(score, FileUtils::instance().fullPathForFilename("result_classic_new.png"));
    ASSERT_NE(badge, nullptr);
    // The badge moves left with the length of the score: 173 less 17 for each of the four digits
    // of 1500 gives x 105.
    EXPECT_EQ(badge->position(), p->base(173 - 17 * 4, 320));
    EXPECT_EQ(storedInt(keys::kBestScore, -1), 1500);
    // Comparing the whole list also proves that the score was sent once and not twice.
    EXPECT_EQ(host->rankings, (std::vector<std::pair<int, int>>{{0, 1500}}));
    // The result's level and lines read-outs took over the play screen's tags.
    EXPECT_EQ(p->designNode->getChildByTag(ReadOuts::kLevelTag), nullptr);
    EXPECT_EQ(p->designNode->getChildByTag(ReadOuts::kLinesTag), nullptr);
}

TEST_F(PlayPanels, TheNewBadgeClearsAScoreOfAnyLengthAndStaysOnScreen)
{
    const std::string badgeFile =
        FileUtils::instance().fullPathForFilename("result_classic_new.png");
    // One score for each length from one to seven digits.
    for (int score : {7, 42, 123, 4567, 12345, 234567, 1234567}) {
        SCOPED_TRACE(score);
        // With the best back at 0 each score is a record and gets its badge, whatever the round
        // before has stored.
        SettingsStore::instance().setIntegerForKey(keys::kBestScore, 0);
        PlayLayer* p = classicResult(*this, score);
        Node* number =
            readOutHolding(p->panels().popupLayer(), "result_score", std::to_string(score));
        ASSERT_NE(number, nullptr);
        Sprite* badge = findPicture(number, badgeFile);
        ASSERT_NE(badge, nullptr);
        // The badge is itself a child of the number, so it is left out here; otherwise it would
        // count as covering itself.
        std::vector<const Sprite*> digits;
        for (const auto& d : number->children()) {
            if (d.get() != badge && d->isVisible()) {
                digits.push_back(dynamic_cast<const Sprite*>(d.get()));
            }
        }
        // Every half point the star covers: on the screen, and over no digit's ink.
        const Rect box = worldBox(badge);
        const Size win = Director::instance().winSize();
        int shown = 0, overDigits = 0, offScreen = 0;
        for (float y = box.origin.y; y < box.origin.y + box.size.height; y += 0.5f) {
            for (float x = box.origin.x; x < box.origin.x + box.size.width; x += 0.5f) {
                // Alpha under 64 counts as empty, so faint edges of the star are ignored. The
                // digits are held to the same limit below.
                if (shownPixel(badge, {x, y}).a < 64) {
                    continue;
                }
                ++shown;
                offScreen += x < 0 || x >= win.width || y < 0 || y >= win.height;
                overDigits += std::any_of(digits.begin(), digits.end(), [&](const Sprite* d) {
                    return shownPixel(d, {x, y}).a >= 64;
                });
            }
        }
        // Guards the two zero checks, which an invisible badge would also pass. Samples lie half a
        // point apart, so 400 of them stand for about 100 square points of star.
        EXPECT_GT(shown, 400);
        EXPECT_EQ(overDigits, 0);
        EXPECT_EQ(offScreen, 0);
        Director::instance().reset();
    }
}

TEST_F(PlayPanels, AScoreEqualToTheBestIsNoRecordButIsStillSent)
{
    SettingsStore::instance().setIntegerForKey(keys::kBestScore, 1200);
    SettingsStore::instance().flush();
    PlayLayer* p = classicResult(*this, 1200);
    EXPECT_EQ(findPicture(p->panels().popupLayer(),
                          FileUtils::instance().fullPathForFilename("result_classic_new.png")),
              nullptr);
    EXPECT_EQ(storedInt(keys::kBestScore, -1), 1200);
    EXPECT_EQ(host->rankings, (std::vector<std::pair<int, int>>{{0, 1200}}));
}

TEST_F(PlayPanels, RetryAndQuitIgnoreASecondTapWithinHalfASecond)
{
    classicResult(*this, 10);
    // Read after the result is up, because starting the first game has already built a play scene.
    const int builds = playBuilds;
    // No time is stepped between the three taps, so the last two fall within the half second. The
    // third hits the other button, which shows that retry and quit share one guard.
    h.tapBase(kClassicRetry.x, kClassicRetry.y);
    h.tapBase(kClassicRetry.x, kClassicRetry.y);
    h.tapBase(kClassicHome.x, kClassicHome.y);
    EXPECT_EQ(playBuilds, builds + 1);
    EXPECT_EQ(menuBuilds, 0);
    // A refused tap makes no click either.
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/button_click.mp3"), 1u);
}

TEST_F(PlayPanels, NextStageIsDebouncedAndStartsTheFollowingStage)
{
    // The next stage's file has to exist before the tap, which builds that stage's scene.
    writeStage(6, stageWith(60, {}));
    PlayLayer* p = startStage(5, 60);
    // Holding the old layer keeps its address from being reused, so the comparison with the next
    // layer means something.
    Ref<Node> keep = p;
    // levelClear is called directly, so the test first sets up what a met goal would leave: no
    // lines remaining and play stopped.
    p->state().remainLines = 0;
    st().playing = false;
    p->levelClear();
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    h.tapBase(kActionNext.x, kActionNext.y);
    h.tapBase(kActionNext.x, kActionNext.y);
    // The stage number moves on at the tap itself. Had the second tap counted, it would be 7.
    EXPECT_EQ(status->stage, 6);
    h.step();
    PlayLayer* next = play();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, p);
    EXPECT_TRUE(status->actionMode);
    EXPECT_TRUE(st().waitingStart);
}

TEST_F(PlayPanels, AClearedLastStageOffersNoNextStage)
{
    // Stage 79 is the counterpart that still has a following stage, so the missing button on 80 is
    // due to the stage number.
    for (int stage : {80, 79}) {
        SCOPED_TRACE(stage);
        PlayLayer* p = startStage(stage, 60);
        st().playing = false;
        p->levelClear();
        ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
        std::vector<Node*> all;
        collectNodes(p->panels().popupLayer(), all);
        // Buttons are counted by type over the whole popup tree: next, retry and quit make three,
        // and the last stage lacks next.
        size_t items = 0;
        for (Node* n : all) {
            items += dynamic_cast<MenuItem*>(n) != nullptr;
        }
        EXPECT_EQ(items, stage == 80 ? 2u : 3u);
        Director::instance().reset();
    }
}

TEST_F(PlayPanels, AFailedStageShowsFailNoLightItsTimeAndTheOldBest)
{
    // A best of 75 seconds is shown as 01:15, being one minute and 15 seconds.
    SettingsStore::instance().setIntegerForKey(keys::stageBest(4), 75);
    SettingsStore::instance().flush();
    // The stage's limit is 3 seconds and no line is cleared, so it fails by running out of time.
    PlayLayer* p = startStage(4, 3);
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    const auto file = [](const char* n) { return FileUtils::instance().fullPathForFilename(n); };
    EXPECT_NE(findPicture(p->panels().popupLayer(), file("result_action_fail.png")), nullptr);
    EXPECT_NE(findPicture(p->panels().popupLayer(), file("result_action_star_0.png")), nullptr);
    Sprite* light = findPicture(p->panels().popupLayer(), file("result_light.png"));
    ASSERT_NE(light, nullptr);
    // The light is in the panel's tree even for a failure, so its visibility is what tells the two
    // results apart.
    EXPECT_FALSE(light->isVisible());
    std::vector<std::string> times;
    std::vector<Node*> all;
    collectNodes(p->panels().popupLayer(), all);
    for (Node* n : all) {
        if (n->tag() == ReadOuts::kTimeTag) {
            times.push_back(shownText(n, "game_score", false));
        }
    }
    // The time of this play comes first, then the best one.
    EXPECT_EQ(times, (std::vector<std::string>{"00:03", "01:15"}));
    // Three seconds is less than 75, yet a failed stage must not replace the best time.
    EXPECT_EQ(storedInt(keys::stageBest(4), -1), 75);
    // Retry and quit only, retry first.
    h.tapBase(kActionQuitOfTwo.x, kActionQuitOfTwo.y);
    ASSERT_TRUE(h.stepUntil([&] { return h.screenAs<StandInStageSelect>() != nullptr; }));
    EXPECT_EQ(status->stage, 4);
}

TEST_F(PlayPanels, ConfettiOnlyOnAResultWorthIt)
{
    const auto file = [](const char* n) { return FileUtils::instance().fullPathForFilename(n); };
    const struct {
        const char* what;
        bool action, cleared;
        const char* background;
    } cases[] = {
        {"classic", false, false, "result_bg.jpg"},
        {"cleared stage", true, true, "result_bg.jpg"},
        {"failed stage", true, false, "result_bg_plain.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLayer* p = c.action ? startStage(7, 60) : startPlay();
        if (c.cleared) {
            st().playing = false;
            p->levelClear();
        } else {
            p->gameOver();
        }
        ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
        EXPECT_NE(findPicture(p->panels().popupLayer(), file(c.background)), nullptr);
        // The other background must be absent, or a panel that laid one over the other would pass.
        const char* other =
            std::string(c.background) == "result_bg.jpg" ? "result_bg_plain.jpg" : "result_bg.jpg";
        EXPECT_EQ(findPicture(p->panels().popupLayer(), file(other)), nullptr);
        Director::instance().reset();
        // Keeps a stage's action mode from carrying over into a later case.
        status->actionMode = false;
    }
}

TEST_F(PlayPanels, NoComboPictureCoversTheEndBanner)
{
    PlayLayer* p = startPlay();
    // A goal of three makes the third single-line clear end the level.
    p->state().remainLines = 3;
    const auto clearBottomRow = [&] {
        for (int c = 0; c < 9; ++c) {
            p->placeCell(0, c, 3);
        }
        // The old block's sprites are taken off before the new deal; they would otherwise stay on
        // the board with no block behind them.
        for (const auto& sprite : p->board().blockSprites()) {
            sprite->removeFromParent();
        }
        // Type 0 is a single cell, which fits the hole left in column 9.
        p->state().block.type = 0;
        p->deal();
        p->state().block.cells[0] = {9, 0};
        p->fix();
    };
    // The first clear starts the row of clears and is not yet a combo step.
    clearBottomRow();
    clearBottomRow(); // the first combo step, shown
    EXPECT_NE(p->designNode->getChildByTag(ReadOuts::kComboTag), nullptr);
    clearBottomRow(); // the second, with the last line: the level's end
    ASSERT_TRUE(st().playEnded);
    EXPECT_EQ(p->designNode->getChildByTag(ReadOuts::kComboTag), nullptr);
    // The second and third clears each play the combo sound. The last one is heard although its
    // picture has gone.
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/comboclear.wav"), 2u);
}

TEST_F(PlayPanels, ThePausePanelSpeaksTheDevicesLanguage)
{
    const auto file = [](const std::string& n) {
        return FileUtils::instance().fullPathForFilename(n);
    };
    for (const auto& [language, suffix] :
         {std::pair<std::string, std::string>{"ko", "_kr"}, {"en", ""}}) {
        SCOPED_TRACE(language);
        setCurrentLanguage(language);
        PlayLayer* p = startPlay();
        p->panels().selPauseMenu();
        for (const char* name :
             {"game_pause_bg", "game_pause_resume", "game_pause_retry", "game_pause_quit"}) {
            EXPECT_NE(findPicture(p->panels().popupLayer(), file(name + suffix + ".png")), nullptr)
                << name;
        }
        // Opening the panel paused the director, so play is resumed before the reset.
        p->panels().selDoResume();
        Director::instance().reset();
    }
    setCurrentLanguage("en");
}

TEST_F(PlayPanels, RestartAsksWhileAGameIsUnderWayAndNotOnceItHasEnded)
{
    const std::string hint = FileUtils::instance().fullPathForFilename("hint_restart_en.png");
    // The presses lie 1.0 and 2.2 seconds apart in the first two cases, one inside the time
    // allowed for the second press and one past it. The paused case checks that the question also
    // works while the director stands still.
    const struct {
        const char* what;
        void (*before)(PlayLayer&);
        float pause; // seconds between the two presses
        bool asks, restartsOnTheSecond;
    } cases[] = {
        {"playing", [](PlayLayer&) {}, 1.0f, true, true},
        {"playing, pressed again too late", [](PlayLayer&) {}, 2.2f, true, false},
        {"paused", [](PlayLayer& p) { p.panels().selPauseMenu(); }, 0.5f, true, true},
        {"game over", [](PlayLayer& p) { p.gameOver(); }, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLayer* p = startPlay();
        // A restart replaces the scene that owns this layer, so the reference keeps it alive until
        // the round is over.
        Ref<Node> keep = p;
        c.before(*p);
        const int builds = playBuilds;
        p->panels().restartKey();
        if (!c.asks) {
            EXPECT_EQ(playBuilds, builds + 1) << "an ended game restarts at once";
        } else {
            EXPECT_EQ(playBuilds, builds);
            EXPECT_NE(findPicture(p, hint), nullptr);
            h.stepSeconds(c.pause);
            p->panels().restartKey();
            // After 2.2 seconds the earlier press has lapsed, and this one asks again instead of
            // restarting.
            EXPECT_EQ(playBuilds, builds + (c.restartsOnTheSecond ? 1 : 0));
        }
        // The paused case may leave the director paused, which must not reach the next round.
        Director::instance().resume();
        Director::instance().reset();
    }
}

TEST_F(PlayPanels, PauseStopsEverythingAndResumeGoesOn)
{
    PlayLayer* p = startPlay();
    const int y = blockY();
    h.tapBase(kPause.x, kPause.y);
    EXPECT_TRUE(st().paused);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_EQ(gameStatusCode(*status), 1);
    // Both the layer and its button menu stop taking touches, so a tap on the panel cannot also
    // steer the block beneath it.
    EXPECT_FALSE(p->isTouchEnabled());
    EXPECT_FALSE(p->controls().playMenu()->isTouchEnabled());
    // Long enough for several fall steps if the game were still running.
    h.stepSeconds(3);
    EXPECT_EQ(blockY(), y);
    h.tapBase(kPauseResume.x, kPauseResume.y);
    EXPECT_FALSE(st().paused);
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_EQ(p->panels().popupLayer(), nullptr);
    EXPECT_TRUE(p->controls().playMenu()->isTouchEnabled());
    h.stepSeconds(1);
    // Rows count upwards from the bottom, so a smaller y means the block has fallen.
    EXPECT_LT(blockY(), y);
}

TEST_F(PlayPanels, PauseIsRefusedWhilePausedOrAfterTheEnd)
{
    PlayLayer* p = startPlay();
    auto& audio = AudioEngine::instance();
    p->panels().selPauseMenu();
    // Kept to show that a second request leaves the same panel standing and does not stack another
    // on it.
    Sprite* first = p->panels().popupLayer();
    p->panels().selPauseMenu();
    EXPECT_EQ(p->panels().popupLayer(), first);
    EXPECT_EQ(audio.countOf("effect sound/button_click.mp3"), 1u);
    // Play has to be resumed here, or the checks after the end would see the pause left over from
    // the first half.
    p->panels().selDoResume();

    p->gameOver();
    p->panels().selPauseMenu();
    EXPECT_FALSE(st().paused);
    EXPECT_FALSE(Director::instance().isPaused());
    // The result panel appears only after some steps and none are made here, so null means that no
    // pause panel was opened.
    EXPECT_EQ(p->panels().popupLayer(), nullptr);
}

TEST_F(PlayPanels, QuitLeadsToTheStageSelectInActionModeAndToTheMenuInClassic)
{
    for (bool action : {true, false}) {
        SCOPED_TRACE(action);
        if (action) {
            startStage(8, 60);
        } else {
            status->actionMode = false;
            startPlay();
        }
        h.tapBase(kPause.x, kPause.y);
        h.tapBase(kPauseQuit.x, kPauseQuit.y);
        EXPECT_FALSE(Director::instance().isPaused());
        EXPECT_FALSE(st().paused);
        EXPECT_EQ(status->startLevel, 1);                    // the next game starts afresh
        EXPECT_TRUE(play()->designNode->children().empty()); // blank during the fade
        // Covers the fade to the next screen.
        h.stepSeconds(1.5f);
        if (action) {
            EXPECT_NE(h.screenAs<StandInStageSelect>(), nullptr);
        } else {
            EXPECT_NE(h.screenAs<StandInMenu>(), nullptr);
        }
        Director::instance().reset();
    }
    // One build each over both rounds: neither quit also built the other mode's screen.
    EXPECT_EQ(stageSelectBuilds, 1);
    EXPECT_EQ(menuBuilds, 1);
}

TEST_F(PlayPanels, RetryFromThePauseReplaysTheSameStage)
{
    Ref<Node> first = startStage(8, 60); // held, so no new layer can take its address
    const int builds = playBuilds;
    h.tapBase(kPause.x, kPause.y);
    // Retry lies midway between resume at y 300 and quit at y 180.
    h.tapBase(160, 240);
    EXPECT_FALSE(Director::instance().isPaused());
    // The new scene is built at the tap, before the fade to it has run.
    EXPECT_EQ(playBuilds, builds + 1);
    h.stepSeconds(1.5f);
    ASSERT_NE(play(), nullptr);
    EXPECT_NE(play(), first.get());
    EXPECT_EQ(status->stage, 8);
    EXPECT_TRUE(status->actionMode);
    ASSERT_TRUE(h.stepUntil([&] { return st().playing; }));
}

// Retry while GO drops, the last part of the opening: the screen being left lives on
// through the fade, and its opening must not start a game on the new one's status.
TEST_F(PlayPanels, RetryDuringTheOpeningLeavesTheNextGameToItsOwnOpening)
{
    // The classic opening is a 2.0 second banner followed by 2.65 seconds of ready and go; a stage
    // has just the latter. Both pause times therefore lie 0.55 seconds before play would start.
    struct Case {
        bool action;
        float pauseAt; // seconds into the opening; play would start at 4.65 s or 2.65 s
    };
    for (const Case c : {Case{false, 4.1f}, Case{true, 2.1f}}) {
        SCOPED_TRACE(c.action);
        status->actionMode = c.action;
        if (c.action) {
            writeStage(8, stageWith(60, {}));
            status->stage = 8;
        }
        // Held so that the new layer cannot get the same address, which the wait below relies on.
        Ref<Node> first = build();
        h.stepSeconds(c.pauseAt);
        ASSERT_TRUE(st().waitingStart);
        h.tapBase(kPause.x, kPause.y);
        h.tapBase(160, 240);
        ASSERT_TRUE(h.stepUntil([&] { return play() && play() != first.get(); }));
        // The new game must still be in its own opening, with no score and no block, even though
        // the old one was moments from starting.
        EXPECT_TRUE(st().waitingStart);
        EXPECT_FALSE(st().playing);
        EXPECT_EQ(st().score, 0);
        EXPECT_FALSE(play()->state().hasBlock());
        Director::instance().reset();
    }
}

// The menu drops unused frames once its fade has ended; a tap on classic in that frame
// builds the play screen, with its sheets, before the drop runs.
TEST_F(PlayPanels, PlayTakenAsTheMenuArrivesKeepsItsFrames)
{
    status->actionMode = false;
    Director::instance().runWithScene(standInScene<StandInStageSelect>());
    h.step();
    h.screen()->router().goMenu();
    // Waits for the menu and for the end of its fade, as the drop of unused frames is due just
    // then.
    ASSERT_TRUE(h.stepUntil(
        [&] { return h.screenAs<StandInMenu>() && !Director::instance().isTransitionRunning(); }));
    // No step is made in between, so the play screen is built ahead of that drop.
    h.screen()->router().goClassic();
    ASSERT_TRUE(h.stepUntil([&] { return play() && st().playing; }));
    // Samples from the score, block, level and combo pictures, since losing any one group would
    // leave gaps in the play screen.
    for (const char* name : {"game_score_2.png", "game_score_9.png", "game_box_08.png",
                             "level_num_3.png", "combo_05.png"}) {
        EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName(name), nullptr) << name;
    }
    // The first level's goal of five lines, read from the digit pictures, shows that the frames
    // are still drawn and not merely cached.
    EXPECT_EQ(readOut(ReadOuts::kLinesTag), "5");
}

} // namespace
} // namespace pilo::testing
