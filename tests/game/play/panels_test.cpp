#include "common/settings_keys.h"
#include "engine/audio_engine.h"
#include "play_screen_fixture.h"

namespace pilo::testing {
namespace {

using PlayPanels = PlayScreen;

constexpr Vec2 kClassicRetry{186, 85}, kClassicHome{134, 85};
constexpr Vec2 kActionNext{212, 103}, kActionRetryOfThree{160, 103};
constexpr Vec2 kActionQuitOfTwo{134, 103};
constexpr Vec2 kPause{33, 425}, kPauseResume{160, 300}, kPauseQuit{160, 180};

// Ends the classic game with the given score and waits for the result panel.
PlayLayer* classicResult(PlayScreen& t, int score)
{
    PlayLayer* p = t.startPlay();
    t.st().score = score;
    p->gameOver();
    EXPECT_TRUE(t.h.stepUntil([&] { return p->popupLayer != nullptr; }));
    return p;
}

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
    SettingsStore::instance().setIntegerForKey(keys::kBestScore, 1200);
    SettingsStore::instance().flush();
    PlayLayer* p = classicResult(*this, 1500);
    EXPECT_NE(readOutHolding(p->popupLayer, "best_score", "1200"), nullptr);
    Node* score = readOutHolding(p->popupLayer, "result_score", "1500");
    ASSERT_NE(score, nullptr);
    Sprite* badge =
        findPicture(score, FileUtils::instance().fullPathForFilename("result_classic_new.png"));
    ASSERT_NE(badge, nullptr);
    // The badge sits off the top-left corner of the first digit, never on it.
    const Node* first = nullptr;
    for (const auto& d : score->children()) {
        if (d.get() != badge && d->isVisible() &&
            (!first || d->position().x < first->position().x)) {
            first = d.get();
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_LT(badge->position().x, first->position().x - first->contentSize().width / 2);
    EXPECT_GT(badge->position().y, first->position().y + first->contentSize().height);
    EXPECT_EQ(storedInt(keys::kBestScore, -1), 1500);
    EXPECT_EQ(host->rankings, (std::vector<std::pair<int, int>>{{0, 1500}}));
    // The result's level and lines read-outs took over the play screen's tags.
    EXPECT_EQ(p->designNode->getChildByTag(PlayLayer::kLevelTag), nullptr);
    EXPECT_EQ(p->designNode->getChildByTag(PlayLayer::kLinesTag), nullptr);
}

TEST_F(PlayPanels, AScoreEqualToTheBestIsNoRecordButIsStillSent)
{
    SettingsStore::instance().setIntegerForKey(keys::kBestScore, 1200);
    SettingsStore::instance().flush();
    PlayLayer* p = classicResult(*this, 1200);
    EXPECT_EQ(findPicture(p->popupLayer,
                          FileUtils::instance().fullPathForFilename("result_classic_new.png")),
              nullptr);
    EXPECT_EQ(storedInt(keys::kBestScore, -1), 1200);
    EXPECT_EQ(host->rankings, (std::vector<std::pair<int, int>>{{0, 1200}}));
}

TEST_F(PlayPanels, RetryAndQuitIgnoreASecondTapWithinHalfASecond)
{
    classicResult(*this, 10);
    const int builds = playBuilds;
    h.tapBase(kClassicRetry.x, kClassicRetry.y);
    h.tapBase(kClassicRetry.x, kClassicRetry.y);
    h.tapBase(kClassicHome.x, kClassicHome.y);
    EXPECT_EQ(playBuilds, builds + 1);
    EXPECT_EQ(menuBuilds, 0);
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/button_click.mp3"), 1u);
}

TEST_F(PlayPanels, NextStageIsDebouncedAndStartsTheFollowingStage)
{
    writeStage(6, stageWith(60, {}));
    PlayLayer* p = startStage(5, 60);
    Ref<Node> keep = p;
    p->state().remainLines = 0;
    st().playing = false;
    p->levelClear();
    ASSERT_TRUE(h.stepUntil([&] { return p->popupLayer != nullptr; }));
    h.tapBase(kActionNext.x, kActionNext.y);
    h.tapBase(kActionNext.x, kActionNext.y);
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
    for (int stage : {80, 79}) {
        SCOPED_TRACE(stage);
        PlayLayer* p = startStage(stage, 60);
        st().playing = false;
        p->levelClear();
        ASSERT_TRUE(h.stepUntil([&] { return p->popupLayer != nullptr; }));
        std::vector<Node*> all;
        collectNodes(p->popupLayer, all);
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
    SettingsStore::instance().setIntegerForKey(keys::stageBest(4), 75);
    SettingsStore::instance().flush();
    PlayLayer* p = startStage(4, 3);
    ASSERT_TRUE(h.stepUntil([&] { return p->popupLayer != nullptr; }));
    const auto file = [](const char* n) { return FileUtils::instance().fullPathForFilename(n); };
    EXPECT_NE(findPicture(p->popupLayer, file("result_action_fail.png")), nullptr);
    EXPECT_NE(findPicture(p->popupLayer, file("result_action_star_0.png")), nullptr);
    Sprite* light = findPicture(p->popupLayer, file("result_light.png"));
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->isVisible());
    std::vector<std::string> times;
    std::vector<Node*> all;
    collectNodes(p->popupLayer, all);
    for (Node* n : all) {
        if (n->tag() == PlayLayer::kTimeTag) {
            times.push_back(shownText(n, "game_score", false));
        }
    }
    EXPECT_EQ(times, (std::vector<std::string>{"00:03", "01:15"}));
    EXPECT_EQ(storedInt(keys::stageBest(4), -1), 75);
    // Retry and quit only, retry first.
    h.tapBase(kActionQuitOfTwo.x, kActionQuitOfTwo.y);
    ASSERT_TRUE(h.stepUntil([&] { return h.screenAs<StandInStageSelect>() != nullptr; }));
    EXPECT_EQ(status->stage, 4);
}

TEST_F(PlayPanels, PauseStopsEverythingAndResumeGoesOn)
{
    PlayLayer* p = startPlay();
    const int y = blockY();
    h.tapBase(kPause.x, kPause.y);
    EXPECT_TRUE(st().paused);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_EQ(gameStatusCode(*status), 1);
    EXPECT_FALSE(p->isTouchEnabled());
    EXPECT_FALSE(p->playMenu->isTouchEnabled());
    h.stepSeconds(3);
    EXPECT_EQ(blockY(), y);
    h.tapBase(kPauseResume.x, kPauseResume.y);
    EXPECT_FALSE(st().paused);
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_EQ(p->popupLayer, nullptr);
    EXPECT_TRUE(p->playMenu->isTouchEnabled());
    h.stepSeconds(1);
    EXPECT_LT(blockY(), y);
}

TEST_F(PlayPanels, PauseIsRefusedWhilePausedOrAfterTheEnd)
{
    PlayLayer* p = startPlay();
    auto& audio = AudioEngine::instance();
    p->selPauseMenu();
    Sprite* first = p->popupLayer;
    p->selPauseMenu();
    EXPECT_EQ(p->popupLayer, first);
    EXPECT_EQ(audio.countOf("effect sound/button_click.mp3"), 1u);
    p->selDoResume();

    p->gameOver();
    p->selPauseMenu();
    EXPECT_FALSE(st().paused);
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_EQ(p->popupLayer, nullptr);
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
        h.stepSeconds(1.5f);
        if (action) {
            EXPECT_NE(h.screenAs<StandInStageSelect>(), nullptr);
        } else {
            EXPECT_NE(h.screenAs<StandInMenu>(), nullptr);
        }
        Director::instance().reset();
    }
    EXPECT_EQ(stageSelectBuilds, 1);
    EXPECT_EQ(menuBuilds, 1);
}

TEST_F(PlayPanels, RetryFromThePauseReplaysTheSameStage)
{
    Ref<Node> first = startStage(8, 60); // held, so no new layer can take its address
    const int builds = playBuilds;
    h.tapBase(kPause.x, kPause.y);
    h.tapBase(160, 240);
    EXPECT_FALSE(Director::instance().isPaused());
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
        Ref<Node> first = build();
        h.stepSeconds(c.pauseAt);
        ASSERT_TRUE(st().waitingStart);
        h.tapBase(kPause.x, kPause.y);
        h.tapBase(160, 240);
        ASSERT_TRUE(h.stepUntil([&] { return play() && play() != first.get(); }));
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
    h.screen()->goMenu();
    ASSERT_TRUE(h.stepUntil(
        [&] { return h.screenAs<StandInMenu>() && !Director::instance().isTransitionRunning(); }));
    h.screen()->goClassic();
    ASSERT_TRUE(h.stepUntil([&] { return play() && st().playing; }));
    for (const char* name : {"game_score_2.png", "game_score_9.png", "game_box_08.png",
                             "level_num_3.png", "combo_05.png"}) {
        EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName(name), nullptr) << name;
    }
    EXPECT_EQ(readOut(PlayLayer::kLinesTag), "5");
}

} // namespace
} // namespace pilo::testing
