/*
 * Checks how the falling block moves: turns, side moves, soft and hard drops, and the preview of
 * where it lands. Most tests deal a type, put its cells where the case needs them, run one
 * operation and compare the cells. The comparison is ordered, so it also shows which cell went
 * where. Cells are written {column, row}, whereas fill(), setCell() and occupied() take the row
 * first.
 */
#include "rules_fixture.h"

namespace pilo::testing {
namespace {

struct RotationCase {
    int type;
    std::vector<Cells> sequence; // spawn, then after each accepted turn
};

class RotationSequence : public Rules, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationSequence, FollowsTheWorkedSequenceFromSpawn)
{
    start();
    deal(GetParam().type);
    const auto& seq = GetParam().sequence;
    EXPECT_EQ(blockCells(), seq[0]);
    for (size_t i = 1; i < seq.size(); ++i) {
        run(s.turn());
        EXPECT_EQ(blockCells(), seq[i]) << "after turn " << i;
    }
    // The angle is not folded back to 0: the sequences of five entries make four turns and end at
    // 360.
    EXPECT_EQ(s.turnAngle, 90 * int(seq.size() - 1));
}

// A full round need not end where it began. Type 1 comes back one row lower (17 to 16) and type 2
// two rows lower (17 to 15), while types 5 and 8 return to their spawn cells. Later turns
// therefore depend on the cells left by the earlier ones.
INSTANTIATE_TEST_SUITE_P(WorkedSequences, RotationSequence,
                         ::testing::Values(RotationCase{1,
                                                        {{{4, 17}, {5, 17}},
                                                         {{5, 17}, {5, 16}},
                                                         {{5, 16}, {4, 16}},
                                                         {{5, 16}, {5, 17}},
                                                         {{4, 16}, {5, 16}}}},
                                           RotationCase{2,
                                                        {{{3, 17}, {4, 17}, {5, 17}},
                                                         {{4, 17}, {4, 16}, {4, 15}},
                                                         {{5, 15}, {4, 15}, {3, 15}},
                                                         {{4, 15}, {4, 16}, {4, 17}},
                                                         {{3, 15}, {4, 15}, {5, 15}}}},
                                           RotationCase{5,
                                                        {{{3, 17}, {4, 16}, {5, 17}},
                                                         {{5, 17}, {4, 16}, {5, 15}},
                                                         {{5, 16}, {4, 17}, {3, 16}},
                                                         {{4, 15}, {5, 16}, {4, 17}},
                                                         {{3, 17}, {4, 16}, {5, 17}}}},
                                           RotationCase{8,
                                                        {{{3, 15}, {4, 16}, {5, 17}},
                                                         {{3, 17}, {4, 16}, {5, 15}},
                                                         {{5, 17}, {4, 16}, {3, 15}},
                                                         {{5, 15}, {4, 16}, {3, 17}},
                                                         {{3, 15}, {4, 16}, {5, 17}}}}));

using Motion = Rules;
using Kind = GameEvent::Kind;

TEST_F(Motion, VerticalRowOfThreeAtTheLeftWallIsPushedRight)
{
    start();
    deal(2);
    // placeBlock() moves cells but leaves the angle alone, so the angle is set by hand to pick the
    // turn. From 90, type 2 shifts its cells by (+1,-2), (0,-1) and (-1,0), which gives columns 1,
    // 0 and -1 in row 8. The push of one column to the right then gives 2, 1 and 0.
    s.turnAngle = 90;
    placeBlock({{0, 10}, {0, 9}, {0, 8}});
    run(s.turn());
    EXPECT_EQ(blockCells(), (Cells{{2, 8}, {1, 8}, {0, 8}}));
}

TEST_F(Motion, TurnBelowTheFloorIsRefusedAndKeepsTheAngle)
{
    start();
    deal(5);
    placeBlock({{3, 1}, {4, 0}, {5, 1}});
    // The first turn of type 5 takes its third cell two rows down, here from (5,1) to (5,-1),
    // which is under the floor. The turn fails as a whole: no cell moves.
    run(s.turn());
    EXPECT_EQ(blockCells(), (Cells{{3, 1}, {4, 0}, {5, 1}}));
    EXPECT_EQ(s.turnAngle, 0);
    EXPECT_EQ(count(Kind::TurnRefused), 1u);
    EXPECT_EQ(count(Kind::Turned), 0u);
}

TEST_F(Motion, TurnTwoColumnsPastAWallIsRefused)
{
    // Type 6 at step 270 moves its first cell two columns left; from column 0 the
    // push of one column is not enough.
    start();
    deal(6);
    s.turnAngle = 270;
    placeBlock({{0, 8}, {0, 7}, {0, 9}});
    run(s.turn());
    EXPECT_EQ(blockCells(), (Cells{{0, 8}, {0, 7}, {0, 9}}));
    EXPECT_EQ(s.turnAngle, 270);
}

TEST_F(Motion, TurnOntoAnOccupiedCellIsRefused)
{
    start();
    deal(2);
    // Row 16, column 4 is where the first turn of type 2 puts its middle cell.
    fill(16, 4);
    EXPECT_FALSE(s.canTurn());
    run(s.turn());
    EXPECT_EQ(blockCells(), (Cells{{3, 17}, {4, 17}, {5, 17}}));
    EXPECT_EQ(s.turnAngle, 0);
    // The next attempt uses the same offsets and succeeds once the cell is gone.
    s.setCell(16, 4, GameState::kEmpty);
    EXPECT_TRUE(s.canTurn());
    run(s.turn());
    EXPECT_EQ(blockCells(), (Cells{{4, 17}, {4, 16}, {4, 15}}));
}

TEST_F(Motion, WallsStopSideMovesSilently)
{
    start();
    deal(2);
    placeBlock({{0, 10}, {1, 10}, {2, 10}});
    // Unlike a refused turn, a side move stopped by the wall reports no event at all.
    EXPECT_TRUE(run(s.move(-1)).empty());
    EXPECT_EQ(blockCells(), (Cells{{0, 10}, {1, 10}, {2, 10}}));
    placeBlock({{7, 10}, {8, 10}, {9, 10}});
    EXPECT_TRUE(run(s.move(1)).empty());
    EXPECT_EQ(blockCells(), (Cells{{7, 10}, {8, 10}, {9, 10}}));
    run(s.move(-1));
    EXPECT_EQ(blockCells(), (Cells{{6, 10}, {7, 10}, {8, 10}}));
    EXPECT_EQ(count(Kind::Moved), 1u);
}

TEST_F(Motion, SingleCellSinksThroughTheColumnToItsLowestHole)
{
    start();
    // Fills rows 1 to 10 and leaves row 0 open, so the hole at the bottom can be reached only
    // through filled cells.
    for (int r = 1; r <= 10; ++r) {
        fill(r, 4);
    }
    deal(0);
    EXPECT_EQ(forecast(), (Cells{{4, 0}}));
    // From row 17 to row 0 takes 17 drops, and passing through the filled rows must not fix the
    // cell on the way.
    for (int i = 0; i < 17; ++i) {
        run(s.softDrop());
    }
    EXPECT_EQ(blockCells(), (Cells{{4, 0}}));
    run(s.softDrop()); // cannot move: fixed by this step, not before
    EXPECT_TRUE(occupied(0, 4));
}

TEST_F(Motion, SingleCellAlwaysTurnsEvenOverTheStack)
{
    start();
    fill(5, 4);
    deal(0);
    // The cell stands on the filled one itself; other blocks are refused a turn that ends on an
    // occupied cell.
    placeBlock({{4, 5}});
    run(s.turn());
    EXPECT_EQ(s.turnAngle, 90);
}

TEST_F(Motion, BlockThatCannotFallIsFixedByTheNextStepHardDropAtOnce)
{
    start();
    deal(2);
    placeBlock({{3, 0}, {4, 0}, {5, 0}});
    EXPECT_FALSE(occupied(0, 3));
    run(s.softDrop());
    EXPECT_TRUE(occupied(0, 3));

    deal(1);
    run(s.hardDrop());
    EXPECT_TRUE(occupied(0, 4));
    EXPECT_TRUE(occupied(0, 5));
}

TEST_F(Motion, PreviewShowsWhereAHardDropLands)
{
    start();
    fill(0, 4);
    deal(3);
    // Must be read before the drop, since landing() follows the current falling block and the drop
    // fixes that one.
    const Cells preview = forecast();
    run(s.hardDrop());
    for (auto [x, y] : preview) {
        EXPECT_TRUE(occupied(y, x)) << x << "," << y;
    }
    EXPECT_EQ(preview, (Cells{{4, 2}, {4, 1}, {5, 1}}));
}

} // namespace
} // namespace pilo::testing
