/*
 * Checks the rules over time: what a level or the action mode sets up, what step() runs and when,
 * and how a level ends and hands over to the next. Level and mode are set before build(), which
 * derives the settings from them; a test that wants another interval overrides it afterwards.
 * run() replaces the stored events, so count() and events speak of the latest operation alone.
 */
#include "rules_fixture.h"

namespace pilo::testing {
namespace {

using Kind = GameEvent::Kind;

struct LevelCase {
    int level;
    int lines;
    float fall;
    int rising;
    int limit;
};

class LevelSettings : public Rules, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelSettings, FollowTheLevelTable)
{
    s.level = GetParam().level;
    build();
    EXPECT_EQ(s.remainLines, GetParam().lines);
    EXPECT_FLOAT_EQ(s.fallInterval, GetParam().fall);
    EXPECT_EQ(s.upBlockInterval, GetParam().rising);
    EXPECT_EQ(s.upBlockLimit, GetParam().limit);
}

// The rows fit simple sums: lines = level + 4, fall = 1 - 0.05 x level, rising = 50 - 2 x level,
// limit = 40 - level. Level 8 gives 12, 0.6, 34 and 32. The fall stays at 0.1 from level 18 on,
// the last two at 10 and 20 from level 20 on, so levels 19 and 21 pin those floors.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelSettings,
    ::testing::Values(LevelCase{1, 5, 0.95f, 48, 39}, LevelCase{8, 12, 0.6f, 34, 32},
                      LevelCase{9, 13, 0.55f, 32, 31}, LevelCase{18, 22, 0.1f, 14, 22},
                      LevelCase{19, 23, 0.1f, 12, 21}, LevelCase{20, 24, 0.1f, 10, 20},
                      LevelCase{21, 25, 0.1f, 10, 20}));

using Flow = Rules;

TEST_F(Flow, ActionModeHasTenLinesAFixedFallAndNoRisingRows)
{
    s.actionMode = true;
    s.level = 7;
    build();
    EXPECT_EQ(s.remainLines, 10);
    EXPECT_FLOAT_EQ(s.fallInterval, 1.0f);
    EXPECT_EQ(s.upBlockInterval, 0);
    EXPECT_EQ(s.upBlockLimit, 0);
}

TEST_F(Flow, StepRunsTheFallEveryIntervalAndTheRisingLinesOnTheirs)
{
    build();
    EXPECT_TRUE(run(s.step(10)).empty()); // nothing runs before the start
    EXPECT_FALSE(s.hasBlock());
    start();
    s.fallInterval = 0.5f;
    const int y = s.block.cells[0].y;
    run(s.step(0.25f));
    EXPECT_EQ(s.block.cells[0].y, y);
    run(s.step(0.25f));
    EXPECT_EQ(s.block.cells[0].y, y - 1);
    EXPECT_EQ(count(Kind::SoftDropped), 1u);

    s.upBlockInterval = 2;
    s.fallInterval = 100; // keep the block out of the way
    int risen = 0;
    for (int i = 0; i < 7; ++i) {
        run(s.step(0.5f));
        risen += int(count(Kind::RowRisen));
    }
    // Two rows fit the half second run before the interval was changed: 0.5 + 3.5 s holds two
    // spans of 2 s, while 3.5 s alone would hold one.
    EXPECT_EQ(risen, 2);
    // Milliseconds, from the fixture's 1000; the 10 s stepped before the start count too.
    EXPECT_EQ(s.clock, 1000 + 10000 + 500 + 3500);
}

TEST_F(Flow, ThePausedStateStepsNothing)
{
    start();
    s.paused = true;
    const auto before = blockCells();
    const double clock = s.clock;
    for (int i = 0; i < 120; ++i) {
        EXPECT_TRUE(run(s.step(1.0f / 60)).empty());
    }
    EXPECT_EQ(blockCells(), before);
    EXPECT_EQ(s.clock, clock);
}

TEST_F(Flow, TheStageClockCountsDownAndEndsTheStageAtZero)
{
    s.actionMode = true;
    s.stage = 2;
    build();
    s.setStageTime(3);
    start();
    // Keeps falls out of the last step's events, which are checked in full below.
    s.fallInterval = 100;
    for (int i = 0; i < 4; ++i) {
        run(s.step(0.5f));
    }
    EXPECT_FLOAT_EQ(s.stageTimeLeft, 1);
    EXPECT_NEAR(s.stagePercentage, 100.0f / 3, 1e-3);
    EXPECT_FALSE(s.playEnded);
    run(s.step(0.5f));
    run(s.step(0.5f));
    EXPECT_FLOAT_EQ(s.stageTimeLeft, 0);
    EXPECT_EQ(s.stagePercentage, 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::StageSecond);
    EXPECT_EQ(events[0].value, 0);
    EXPECT_EQ(events[1].kind, Kind::GameOver);
    EXPECT_FALSE(s.stageCleared);
    EXPECT_TRUE(run(s.step(5)).empty()); // every timer stopped with the game
}

TEST_F(Flow, ThreeLineClearWhenOneLineWasMissingEndsTheLevelAndCountsAllThree)
{
    start();
    s.remainLines = 1;
    for (int r = 0; r < 3; ++r) {
        fillRow(r, {9});
    }
    deal(2);
    placeBlock({{9, 2}, {9, 1}, {9, 0}});
    const int before = s.score;
    run(s.fix());
    EXPECT_EQ(s.lines, 3);
    // The score was read after the deal, so this is what the fix adds: 360 is the value the
    // LevelCleared event carries, 55 the remainder.
    EXPECT_EQ(s.score - before, 55 + 360);
    EXPECT_TRUE(s.playEnded);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, Kind::LevelCleared);
    EXPECT_EQ(events.back().value, 360);
}

TEST_F(Flow, TheNextLevelKeepsScoreLinesAndTheRandomSequence)
{
    start({1, 1, 1, 1});
    s.score = 500;
    s.lines = 5;
    s.random.reseed(5);
    // The twin begins with the same reseeded source and the level the next state will have, so its
    // first draw predicts the head of the next queue.
    GameState twin(s.random);
    twin.level = 2;
    const int first = twin.drawType();
    GameState next = s.nextLevel();
    EXPECT_EQ(next.level, 2);
    EXPECT_EQ(next.score, 500);
    EXPECT_EQ(next.lines, 5);
    EXPECT_EQ(next.remainLines, 6);
    EXPECT_FALSE(next.playEnded);
    EXPECT_FALSE(next.hasBlock());
    EXPECT_EQ(next.queue.size(), 4u);
    EXPECT_EQ(next.queue.front(), first);
}

} // namespace
} // namespace pilo::testing
