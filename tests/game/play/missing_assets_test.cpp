/*
 * Plays one stage with button, background and result pictures and the score digit sheet taken
 * away, from the opening to the result panel and out to the stage select. The assets go first,
 * then the stage is built, so that building, touch handling, clock and panel each run into the
 * gaps. The log is captured over the same span.
 */
#include "play_screen_fixture.h"

namespace pilo::testing {
namespace {

using PlayMissingAssets = PlayScreen;

TEST_F(PlayMissingAssets, AStageStillPlaysToItsResultWithoutItsPictures)
{
    for (const char* name :
         {"game_bg_action.jpg", "game_bg_box.png", "game_box_next.png", "game_ready.png",
          "game_go.png", "game_bt_fall.png", "game_bt_left_on.png", "game_game_action_bar.png",
          "result_bg.jpg", "result_retry.png", "result_action_fail.png", "game_score_all.plist",
          "game_score_all.pvr.ccz"}) {
        removeAsset(name);
    }
    // Frames already loaded outlive the sheet's files, so they are dropped from the cache too;
    // otherwise the clock could still draw its digits.
    for (const char* ch : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":"}) {
        SpriteFrameCache::instance().removeSpriteFrameByName(std::string("game_score_") + ch +
                                                             ".png");
    }
    // Capturing starts before the stage is built, so messages from its construction count as well.
    LogCapture log;
    PlayLayer* p = startStage(2, 2);
    EXPECT_EQ(p->stageClock().stageTimerNode(), nullptr);
    EXPECT_TRUE(p->readOuts().nextBlockNode()->children().empty());
    EXPECT_TRUE(p->designNode->getChildByTag(ReadOuts::kTimeTag)->children().empty());

    // The missing drop button cannot be hit; the left one still works without its light.
    h.tapBase(280, 78);
    EXPECT_EQ(blockY(), 17);
    h.downBase(40, 78);
    EXPECT_EQ(blockX(), 3);
    h.upBase(40, 78);

    // Nobody plays on, so the stage ends as failed, hence grade 0.
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    EXPECT_EQ(p->stageClock().stageGrade(), 0);
    EXPECT_FLOAT_EQ(p->state().stagePercentage, 0);

    int lines = 0;
    for (const auto& l : log.lines()) {
        lines += l.find("game_score_1.png") != std::string::npos;
    }
    EXPECT_EQ(lines, 1); // once, however often the clock redraws
    EXPECT_TRUE(log.contains("game_bt_fall.png"));
    EXPECT_TRUE(log.contains("game_score_all.plist"));
    EXPECT_TRUE(log.contains("result_retry.png"));
    h.tapBase(134, 103); // quit is still there
    ASSERT_TRUE(h.stepUntil([&] { return h.screenAs<StandInStageSelect>() != nullptr; }));
}

} // namespace
} // namespace pilo::testing
