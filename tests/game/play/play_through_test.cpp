/*
 * Plays two whole games on the fixture's scripted screen, from building the scene to leaving the
 * result panel. Input goes in as taps at base coordinates, and the outcome is read from the rules,
 * the read-outs, the store on disk and the recording host. Each test sets the shared status first,
 * because the screen built afterwards takes its mode from there.
 */
#include "common/settings_keys.h"
#include "play_screen_fixture.h"

namespace pilo::testing {
namespace {

using PlayThrough = PlayScreen;

constexpr Vec2 kLeft{40, 78}, kRight{120, 78}, kDrop{280, 78};

TEST_F(PlayThrough, AnActionStageFromItsFileToItsResultByTheJoystick)
{
    // Ten rows with a hole in column 4, where every dealt cell falls.
    writeStage(3, stageWith(60, rowsWithHole(10, 4)));
    status->actionMode = true;
    status->stage = 3;
    auto start = buildScreen(ScreenId::Play);
    ASSERT_NE(start, nullptr);
    Director::instance().runWithScene(start);
    PlayLayer* p = play();
    ASSERT_NE(p, nullptr);
    Ref<Node> keep = p; // read after its scene has gone
    EXPECT_TRUE(occupied(9, 0));
    EXPECT_FALSE(occupied(9, 4));
    ASSERT_TRUE(h.stepUntil([&] { return st().playing; }));

    // Each cell starts in column 4, so left and then right brings it back over the hole. The drop
    // completes the lowest row, leaving one line fewer to clear, and the half second lets the next
    // cell come into play before the next tap.
    for (int line = 1; line <= 10; ++line) {
        SCOPED_TRACE(line);
        h.tapBase(kLeft.x, kLeft.y);
        EXPECT_EQ(blockX(), 3);
        h.tapBase(kRight.x, kRight.y);
        EXPECT_EQ(blockX(), 4);
        h.tapBase(kDrop.x, kDrop.y);
        EXPECT_EQ(p->state().remainLines, 10 - line);
        EXPECT_EQ(readOut(ReadOuts::kLinesTag), std::to_string(10 - line));
        h.stepSeconds(0.5f);
    }
    EXPECT_TRUE(p->state().stageCleared);
    EXPECT_TRUE(st().playEnded);
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    EXPECT_EQ(p->stageClock().stageGrade(), 3);
    // Ten waits of half a second make about five seconds of play, and the cast drops the fraction,
    // so both 4 and 5 pass.
    const int used = int(p->state().stageTimeTotal - p->state().stageTimeLeft);
    EXPECT_GE(used, 4);
    EXPECT_LE(used, 5);

    EXPECT_EQ(storedInt(keys::stageGrade(3), -1), 3);
    EXPECT_EQ(storedInt(keys::stageBest(3), -1), used);

    h.stepSeconds(1);    // the panel settles
    h.tapBase(108, 103); // quit, of three buttons
    ASSERT_TRUE(h.stepUntil([&] { return h.screenAs<StandInStageSelect>() != nullptr; }));
    EXPECT_FALSE(p->state().playing);
}

TEST_F(PlayThrough, AClassicGameToItsResultAndARetry)
{
    status->actionMode = false;
    PlayLayer* p = startPlay();
    // Every cell lands on column 4 until the column is full and the next has no room.
    int drops = 0;
    while (!st().playEnded && drops < 30) {
        h.tapBase(kDrop.x, kDrop.y);
        ++drops;
        h.step(3);
    }
    ASSERT_TRUE(st().playEnded);
    EXPECT_EQ(drops, 18);
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    const int score = st().score;
    EXPECT_EQ(score, 18 * 2);
    EXPECT_EQ(storedInt(keys::kBestScore, -1), score);
    EXPECT_EQ(host->rankings, (std::vector<std::pair<int, int>>{{0, score}}));

    // Holding the old layer keeps its address from being reused, so a different pointer proves
    // that a new screen was built.
    Ref<Node> old = p;
    h.tapBase(186, 85); // retry
    ASSERT_TRUE(h.stepUntil([&] { return play() && play() != old.get(); }));
    EXPECT_EQ(st().score, 0);
    EXPECT_EQ(st().level, 1);
    ASSERT_TRUE(h.stepUntil([&] { return st().playing; }));
    EXPECT_EQ(readOut(ReadOuts::kScoreTag), "2"); // the first block of the new game
    EXPECT_EQ(storedInt(keys::kBestScore, -1), score);
}

} // namespace
} // namespace pilo::testing
