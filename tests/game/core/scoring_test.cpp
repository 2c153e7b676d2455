#include "engine/audio_engine.h"
#include "play_fixture.h"

namespace pilo::testing {
namespace {

struct Scoring : PlayFixture {
    // Fills `lines` rows at the bottom but for column 9, puts a vertical piece there and
    // returns what the fix adds (the deal that follows it earns 2 in classic mode).
    int clearLines(int lines)
    {
        for (int r = 0; r < lines; ++r) {
            fillRow(r, {9});
        }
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
        const int before = status->score;
        game->fixCellAtMatrix();
        return status->score - before;
    }
    void fixWithoutClear()
    {
        deal(0);
        placeBlock({{0, 0}});
        game->fixCellAtMatrix();
        game->matrix[0][0] = GameCell::create();
    }
};

TEST_F(Scoring, OneTwoThreeLinesGiveTenThirtyFiftyFive)
{
    start();
    game->remainLines = 100;
    for (auto [lines, points] : {std::pair{1, 10}, {2, 30}, {3, 55}}) {
        fixWithoutClear();
        // The deal after the fix adds 2 in classic mode.
        EXPECT_EQ(clearLines(lines), points + 2) << lines;
    }
}

TEST_F(Scoring, ConsecutiveClearsCountComboStepsWithPictureAndSound)
{
    start();
    game->remainLines = 100;
    AudioEngine::instance().clearHistory();
    EXPECT_EQ(clearLines(1), 12); // arms the streak
    EXPECT_EQ(clearLines(1), 22); // step 1: +10
    EXPECT_EQ(clearLines(1), 32); // step 2: +20
    EXPECT_EQ(game->comboCount, 2);
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/comboclear.wav"), 2u);
}

TEST_F(Scoring, ArmedStreakIsLostByAFixWithoutAClear)
{
    start();
    game->remainLines = 100;
    clearLines(1);
    fixWithoutClear();
    EXPECT_EQ(clearLines(1), 12);
    EXPECT_EQ(game->comboCount, 0);
}

TEST_F(Scoring, AfterACountedStepFixesWithoutAClearAreForgivenForFiveSeconds)
{
    start();
    game->remainLines = 100;
    clearLines(1);
    clearLines(1); // step 1
    h.advanceClock(4000);
    fixWithoutClear();
    EXPECT_EQ(clearLines(1), 32); // step 2: +20
    h.advanceClock(5001);
    fixWithoutClear();
    EXPECT_EQ(game->comboCount, 0);
    EXPECT_FALSE(game->comboReady);
}

TEST_F(Scoring, ClearMoreThanFiveSecondsAfterTheLastStepStartsANewStreak)
{
    start();
    game->remainLines = 100;
    clearLines(1);
    clearLines(1);
    h.advanceClock(5001);
    EXPECT_EQ(clearLines(1), 12);
    EXPECT_TRUE(game->comboReady);
    EXPECT_EQ(game->comboCount, 0);
}

TEST_F(Scoring, StepsStopCountingAtNineteen)
{
    start();
    game->remainLines = 100;
    clearLines(1);
    for (int i = 0; i < 21; ++i) {
        clearLines(1);
    }
    EXPECT_EQ(game->comboCount, 19);
    EXPECT_EQ(clearLines(1), 10 + 190 + 2);
}

TEST_F(Scoring, LevelClearBonusCountsEmptyRowsAboveTheStack)
{
    for (auto [top, bonus] : {std::pair{4, 260}, {-1, 360}}) {
        GameStatus::sharedInstance()->resetToDefaults();
        start();
        game->remainLines = 1;
        fillRow(0, {9});
        for (int r = 1; r <= top + 1; ++r) {
            fill(r, 0); // after the clear these sit in rows 0..top
        }
        deal(0);
        placeBlock({{9, 0}});
        const int before = status->score;
        game->fixCellAtMatrix();
        EXPECT_EQ(status->score - before, 10 + bonus) << "top row " << top;
        EXPECT_EQ(game->endBars.size(), size_t(17 - top));
        Director::instance().reset();
    }
}

} // namespace
} // namespace pilo::testing
