#include "rules_fixture.h"

namespace pilo::testing {
namespace {

using Board = Rules;
using Kind = GameEvent::Kind;

TEST_F(Board, TwoSeparatedRowsClearInOneScanAndTheRestDrops)
{
    start();
    fillRow(2, {4});
    fillRow(3, {0, 1});
    fillRow(4, {5});
    fill(5, 7);
    // Three cells: the holes of rows 2 and 4, and one of row 3's two holes.
    deal(8);
    placeBlock({{4, 2}, {0, 3}, {5, 4}});
    run(s.fix());
    EXPECT_EQ(s.lines, 2);
    // Row 3 (with its two holes) fell to row 2; the lone cell of row 5 to row 3.
    EXPECT_FALSE(occupied(2, 1));
    EXPECT_TRUE(occupied(2, 0));
    EXPECT_TRUE(occupied(3, 7));
    EXPECT_FALSE(occupied(5, 7));
    EXPECT_EQ(s.grid.size(), 18u);
    // The scan looks again at the index a cleared row fell into: rows 2 and 3 (the old 4).
    std::vector<int> rows;
    for (const GameEvent& e : events) {
        if (e.kind == Kind::LineCleared) {
            rows.push_back(e.row);
        }
    }
    EXPECT_EQ(rows, (std::vector<int>{2, 3}));
}

TEST_F(Board, ThreeStackedRowsAllClear)
{
    start();
    for (int r = 0; r < 3; ++r) {
        fillRow(r, {9});
    }
    fill(3, 2);
    deal(2);
    s.turnAngle = 0;
    placeBlock({{9, 2}, {9, 1}, {9, 0}});
    run(s.fix());
    EXPECT_EQ(s.lines, 3);
    EXPECT_EQ(count(Kind::LineCleared), 3u);
    EXPECT_TRUE(occupied(0, 2));
    for (int c = 0; c < 10; ++c) {
        EXPECT_FALSE(occupied(1, c));
        EXPECT_FALSE(occupied(17, c));
    }
}

TEST_F(Board, FixWithoutAClearChangesOnlyTheBlockCells)
{
    start();
    fill(0, 0);
    deal(1);
    placeBlock({{4, 0}, {5, 0}});
    run(s.fix());
    int count = 0;
    for (int r = 0; r < 18; ++r) {
        for (int c = 0; c < 10; ++c) {
            count += occupied(r, c);
        }
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(s.grid.size(), 18u);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, Kind::CellsFixed);
    EXPECT_EQ(cellsOf(events.front().piece), (Cells{{4, 0}, {5, 0}}));
}

TEST_F(Board, RowAboveThePlayAreaComesBackAfterAClear)
{
    start();
    // A rising row pushes the full top row out of the play area.
    fillRow(17, {3});
    fillRow(0, {6});
    run(s.rise());
    ASSERT_EQ(s.grid.size(), 19u);
    EXPECT_NE(s.grid[18][0], GameState::kEmpty);
    EXPECT_EQ(s.cellType(18, 0), GameState::kEmpty); // out of play: not part of the board

    // Clearing the row now at index 1 (the old row 0) brings it back to row 17.
    ASSERT_FALSE(occupied(1, 6)) << "old bottom row should still have its hole";
    deal(0);
    placeBlock({{6, 1}});
    run(s.fix());
    ASSERT_EQ(s.grid.size(), 19u); // one row cleared, one empty row appended
    EXPECT_TRUE(occupied(17, 0));
    EXPECT_FALSE(occupied(17, 3));
}

TEST_F(Board, MultiLineClearUnderARowAboveThePlayAreaReportsEachRowAndBringsItBack)
{
    start();
    fillRow(17, {3});
    fillRow(1, {9});
    fillRow(0, {9});
    script = {0, 1, 2, 3, 4, 5, 6, 7}; // one rising row of 7: columns 1 to 7
    run(s.rise());
    ASSERT_EQ(s.grid.size(), 19u);
    // The vertical pair at column 9 completes the old rows 0 and 1, now at 1 and 2.
    deal(1);
    placeBlock({{9, 2}, {9, 1}});
    script = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    run(s.fix());
    std::vector<int> rows;
    for (const GameEvent& e : events) {
        if (e.kind == Kind::LineCleared) {
            rows.push_back(e.row);
            // Each cell's flight is a draw from the rules' source, taken in column order.
            EXPECT_EQ(e.values[0], rows.size() == 1 ? 4 : 14);
            EXPECT_EQ(e.values[9], rows.size() == 1 ? 13 : 3); // 23 % 20
        }
    }
    EXPECT_EQ(rows, (std::vector<int>{1, 1}));
    EXPECT_EQ(s.grid.size(), 19u);
    // The row that was pushed out came down two rows, back into play at 16.
    EXPECT_TRUE(occupied(16, 0));
    EXPECT_FALSE(occupied(16, 3));
    EXPECT_EQ(s.score, 2 + 2 + 30 + 2); // three deals, two lines and their bonus
}

TEST_F(Board, RemainingLinesNeverGoBelowZero)
{
    start();
    s.remainLines = 1;
    for (int r = 0; r < 2; ++r) {
        fillRow(r, {9});
    }
    deal(1);
    s.turnAngle = 90;
    placeBlock({{9, 1}, {9, 0}});
    run(s.fix());
    EXPECT_EQ(s.remainLines, 0);
    EXPECT_TRUE(s.playEnded);
    EXPECT_EQ(count(Kind::LevelCleared), 1u);
    EXPECT_EQ(count(Kind::BlockDealt), 0u);
}

TEST_F(Board, RisingRowLeavesOneToThreeHolesInColourTen)
{
    start();
    s.block.count = 0; // nothing for the rows to run into
    for (int i = 0; i < 20; ++i) {
        run(s.rise());
        int filled = 0;
        for (int t : s.grid[0]) {
            if (t != GameState::kEmpty) {
                EXPECT_EQ(t, GameState::kRisingLine);
                ++filled;
            }
        }
        EXPECT_GE(filled, 7);
        EXPECT_LE(filled, 9);
        ASSERT_EQ(count(Kind::RowRisen), 1u);
        EXPECT_EQ(events.front().values, s.grid[0]);
    }
}

TEST_F(Board, RisingRowLiftsTheFallingBlockOutOfTheStack)
{
    start();
    deal(2);
    fill(0, 4);
    placeBlock({{3, 1}, {4, 1}, {5, 1}});
    script = {0, 0, 1, 2, 3, 5, 6, 7, 8}; // 7 cells at columns 0,1,2,3,5,6,7
    run(s.rise());
    // (4,1) now holds the risen cell; the block moved up a row instead of covering it.
    EXPECT_TRUE(occupied(1, 4));
    EXPECT_EQ(blockCells(), (Cells{{3, 2}, {4, 2}, {5, 2}}));
    EXPECT_FALSE(s.playEnded);
    EXPECT_EQ(count(Kind::Lifted), 1u);
}

TEST_F(Board, RisingRowWithNoRoomToLiftFixesTheBlockAboveAndLeavesTheEndToTheSpawn)
{
    // A tower of 17 under the block's first cell: the rise pushes it into the block, which
    // cannot go up in play. Only where the tower stands in the spawn cells is it over.
    for (const int column : {0, 4}) {
        SCOPED_TRACE(column);
        start();
        deal(2);
        for (int r = 0; r < 17; ++r) {
            fill(r, column);
        }
        placeBlock({{column, 17}, {column + 1, 17}, {column + 2, 17}});
        run(s.rise());
        // Fixed where it stood on the stack, one row up, out of play; the stack kept.
        for (int c = column; c < column + 3; ++c) {
            EXPECT_EQ(s.grid[18][size_t(c)], 2) << c;
        }
        EXPECT_EQ(s.grid[17][size_t(column)], 3);
        EXPECT_EQ(count(GameEvent::Kind::CellsFixed), 1u);
        EXPECT_EQ(count(GameEvent::Kind::BlockDealt), 1u);
        const bool spawnFree = column == 0;
        EXPECT_EQ(count(GameEvent::Kind::GameOver), spawnFree ? 0u : 1u);
        EXPECT_EQ(s.playing, spawnFree);
        EXPECT_EQ(s.playEnded, !spawnFree);
        if (spawnFree) {
            EXPECT_EQ(count(GameEvent::Kind::RiseFinished), 1u);
            for (const auto& [x, y] : blockCells()) {
                EXPECT_FALSE(occupied(y, x));
            }
        }
    }
}

} // namespace
} // namespace pilo::testing
