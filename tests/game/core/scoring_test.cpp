/*
 * Checks the points for cleared lines, for streaks of clears and for finishing a level. The
 * helpers set up the bottom rows, fix a piece there and leave those rows empty again, so calls can
 * be chained on one board. Time passes only where a test adds milliseconds to s.clock, which is
 * how the five-second limit is crossed.
 */
#include "rules_fixture.h"

namespace pilo::testing {
namespace {

using Kind = GameEvent::Kind;

struct Scoring : Rules {
    // Fills `lines` rows at the bottom but for column 9, puts a vertical piece there and
    // returns what the fix adds (the deal that follows it earns 2 in classic mode).
    int clearLines(int lines)
    {
        for (int r = 0; r < lines; ++r) {
            fillRow(r, {9});
        }
        // Types 0, 1 and 2 have one, two and three cells, so placeBlock() below sets each cell of
        // the piece.
        const int type = lines == 1 ? 0 : (lines == 2 ? 1 : 2);
        deal(type);
        Cells cells;
        if (lines == 1) {
            cells = {{9, 0}};
        } else if (lines == 2) {
            cells = {{9, 1}, {9, 0}};
        } else {
            cells = {{9, 2}, {9, 1}, {9, 0}};
        }
        placeBlock(cells);
        // Read after deal(), so the 2 points for this piece are left out and only those for the
        // one dealt after the fix count.
        const int before = s.score;
        run(s.fix());
        return s.score - before;
    }
    void fixWithoutClear()
    {
        deal(0);
        placeBlock({{0, 0}});
        run(s.fix());
        // Erased directly on the board, so the fix still counts as one without a clear.
        s.setCell(0, 0, GameState::kEmpty);
    }
};

TEST_F(Scoring, OneTwoThreeLinesGiveTenThirtyFiftyFive)
{
    start();
    // The three rounds clear six lines but level 1 asks for five; ending it would add a bonus and
    // leave out the deal.
    s.remainLines = 100;
    for (auto [lines, points] : {std::pair{1, 10}, {2, 30}, {3, 55}}) {
        // Breaks the streak armed by the round before, which would otherwise add 10.
        fixWithoutClear();
        // The deal after the fix adds 2 in classic mode.
        EXPECT_EQ(clearLines(lines), points + 2) << lines;
    }
}

TEST_F(Scoring, ConsecutiveClearsCountComboStepsWithPictureAndSound)
{
    start();
    s.remainLines = 100;
    EXPECT_EQ(clearLines(1), 12); // arms the streak
    EXPECT_EQ(count(Kind::ComboStep), 0u);
    EXPECT_EQ(clearLines(1), 22); // step 1: +10
    EXPECT_EQ(clearLines(1), 32); // step 2: +20
    EXPECT_EQ(s.comboCount, 2);
    // One and not two, because events holds only the last fix.
    ASSERT_EQ(count(Kind::ComboStep), 1u);
    const auto step = std::find_if(events.begin(), events.end(),
                                   [](const GameEvent& e) { return e.kind == Kind::ComboStep; });
    EXPECT_EQ(step->value, 2);
}

TEST_F(Scoring, ArmedStreakIsLostByAFixWithoutAClear)
{
    start();
    s.remainLines = 100;
    clearLines(1);
    // No step has been counted yet, so the five-second grace does not apply and one miss is
    // enough.
    fixWithoutClear();
    EXPECT_EQ(clearLines(1), 12);
    EXPECT_EQ(s.comboCount, 0);
}

TEST_F(Scoring, AfterACountedStepFixesWithoutAClearAreForgivenForFiveSeconds)
{
    start();
    s.remainLines = 100;
    clearLines(1);
    clearLines(1); // step 1
    s.clock += 4000;
    fixWithoutClear();
    // 10 for the line, 20 for step 2 and 2 for the deal: the miss 4 s after step 1 did no harm.
    EXPECT_EQ(clearLines(1), 32); // step 2: +20
    s.clock += 5001;
    fixWithoutClear();
    EXPECT_EQ(s.comboCount, 0);
    EXPECT_FALSE(s.comboReady);
}

TEST_F(Scoring, ClearMoreThanFiveSecondsAfterTheLastStepStartsANewStreak)
{
    start();
    s.remainLines = 100;
    clearLines(1);
    clearLines(1);
    s.clock += 5001;
    // Too late for step 2, this clear earns the plain 10 + 2 but arms a new streak itself.
    EXPECT_EQ(clearLines(1), 12);
    EXPECT_TRUE(s.comboReady);
    EXPECT_EQ(s.comboCount, 0);
}

TEST_F(Scoring, StepsStopCountingAtNineteen)
{
    start();
    s.remainLines = 100;
    clearLines(1);
    // The clear above only arms, so these would be steps 1 to 21; the count stays at 19, worth
    // 190.
    for (int i = 0; i < 21; ++i) {
        clearLines(1);
    }
    EXPECT_EQ(s.comboCount, 19);
    EXPECT_EQ(clearLines(1), 10 + 190 + 2);
}

TEST_F(Scoring, LevelClearBonusCountsEmptyRowsAboveTheStack)
{
    for (auto [top, bonus] : {std::pair{4, 260}, {-1, 360}}) {
        // The first round ended its level, so the second needs a fresh state.
        s = GameState(s.random);
        start();
        s.remainLines = 1;
        fillRow(0, {9});
        for (int r = 1; r <= top + 1; ++r) {
            fill(r, 0); // after the clear these sit in rows 0..top
        }
        deal(0);
        placeBlock({{9, 0}});
        const int before = s.score;
        run(s.fix());
        // Each empty row is worth 20: a top row of 4 leaves 13 of 18 rows, or 260, and an empty
        // board, whose top row is -1, gives 360. No deal follows, so no 2 is added.
        EXPECT_EQ(s.score - before, 10 + bonus) << "top row " << top;
        EXPECT_EQ(s.topRow(), top);
    }
}

} // namespace
} // namespace pilo::testing
