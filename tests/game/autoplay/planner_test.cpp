#include "autoplay/planner/rules_player.h"
#include "autoplay/planner/planner.h"
#include "core/game_state.h"

#include <gtest/gtest.h>

namespace pilo::autoplay {
namespace {

Grid rowsWithHole(int rows, int hole)
{
    Grid g;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Grid::kColumns; ++c) {
            if (c != hole) {
                g.set(r, c);
            }
        }
    }
    return g;
}

TEST(Planner, FillsTheWellThatClearsLines)
{
    Situation s;
    s.grid = rowsWithHole(3, 7);
    s.current = rules::spawnPiece(2); // a row of three
    const auto c = Planner().choose(s);
    ASSERT_TRUE(c);
    // Standing up, in column 7: three lines at once.
    for (int i = 0; i < c->landing.count; ++i) {
        EXPECT_EQ(c->landing.cells[size_t(i)].x, 7);
    }
    EXPECT_EQ(c->turns % 2, 1);
}

TEST(Planner, SingleCellSinksIntoACoveredHole)
{
    Situation s;
    s.grid = rowsWithHole(4, 2);
    s.grid.set(3, 2); // the hole at column 2 is covered at the top
    s.current = rules::spawnPiece(0);
    const auto c = Planner().choose(s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->landing.cells[0].x, 2);
    EXPECT_EQ(c->landing.cells[0].y, 0);
}

TEST(Planner, NeverPlansATurnTheGameWouldRefuse)
{
    Situation s;
    s.current = {5, 3, {{{3, 1}, {4, 0}, {5, 1}}}}; // the V on the floor: its turn reaches row -1
    s.angle = 0;
    const auto c = Planner().choose(s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->turns, 0);
}

TEST(Planner, HoldsWhenTheHeldBlockFitsFarBetter)
{
    Situation s;
    s.grid = rowsWithHole(2, 0);
    s.grid.set(2, 0); // a covered hole only the single cell can fill
    s.grid.set(2, 5);
    s.current = rules::spawnPiece(8);
    s.heldType = 0;
    const auto c = Planner().choose(s);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->hold);
    EXPECT_EQ(c->next(), Step::Hold);
}

TEST(Bot, PlaysClassicThroughLevelsOnTheRulesAlone)
{
    GameState s{RuleRandom(2024)};
    s.begin();
    s.start();
    RulesPlayer bot({2, {}});
    for (long frame = 0; frame < 60L * 60 * 4 && s.level < 3; ++frame) {
        bot.move(s);
        s.step(1.0f / 60);
        if (s.playEnded && s.remainLines == 0) {
            s = s.nextLevel();
            s.start();
        }
    }
    EXPECT_GE(s.level, 3) << "lines " << s.lines;
    EXPECT_GT(bot.movesMade(), 0);
}

} // namespace
} // namespace pilo::autoplay
