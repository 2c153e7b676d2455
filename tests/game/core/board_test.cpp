#include "play_fixture.h"

namespace pilo::testing {
namespace {

using Board = PlayFixture;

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
    game->fixCellAtMatrix();
    EXPECT_EQ(status->lines, 2);
    // Row 3 (with its two holes) fell to row 2; the lone cell of row 5 to row 3.
    EXPECT_FALSE(occupied(2, 1));
    EXPECT_TRUE(occupied(2, 0));
    EXPECT_TRUE(occupied(3, 7));
    EXPECT_FALSE(occupied(5, 7));
    EXPECT_EQ(game->matrix[3][7]->y, 3);
    EXPECT_EQ(game->matrix.size(), 18u);
}

TEST_F(Board, ThreeStackedRowsAllClear)
{
    start();
    for (int r = 0; r < 3; ++r) {
        fillRow(r, {9});
    }
    fill(3, 2);
    deal(2);
    game->rotateAngle = 0;
    placeBlock({{9, 2}, {9, 1}, {9, 0}});
    game->fixCellAtMatrix();
    EXPECT_EQ(status->lines, 3);
    EXPECT_TRUE(occupied(0, 2));
    for (int c = 0; c < 10; ++c) {
        EXPECT_FALSE(occupied(1, c));
    }
    for (int c = 0; c < 10; ++c) {
        EXPECT_FALSE(occupied(17, c));
    }
}

TEST_F(Board, FixWithoutAClearChangesOnlyTheBlockCells)
{
    start();
    fill(0, 0);
    deal(1);
    placeBlock({{4, 0}, {5, 0}});
    game->fixCellAtMatrix();
    int count = 0;
    for (int r = 0; r < 18; ++r) {
        for (int c = 0; c < 10; ++c) {
            count += occupied(r, c);
        }
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(game->matrix.size(), 18u);
}

TEST_F(Board, RowAboveThePlayAreaComesBackAfterAClear)
{
    start();
    status->playing = true;
    // A rising row pushes the full top row out of the play area.
    fillRow(17, {3});
    fillRow(0, {6});
    game->createUpBlock();
    ASSERT_EQ(game->matrix.size(), 19u);
    EXPECT_EQ(game->matrix[18][0]->y, 17);
    const Vec2 where = game->matrix[18][0]->sprite->position();

    // Clearing the row now at index 1 (the old row 0) brings it back to row 17.
    auto& row1 = game->matrix[1];
    if (!row1[6]->isEmpty()) {
        FAIL() << "old bottom row should still have its hole";
    }
    deal(0);
    placeBlock({{6, 1}});
    game->fixCellAtMatrix();
    ASSERT_EQ(game->matrix.size(), 19u); // one row cleared, one empty row appended
    EXPECT_EQ(game->matrix[17][0]->y, 17);
    EXPECT_FALSE(game->matrix[17][0]->isEmpty());
    EXPECT_EQ(game->matrix[17][0]->sprite->position(), where);
}

TEST_F(Board, RemainingLinesNeverGoBelowZero)
{
    start();
    game->remainLines = 1;
    for (int r = 0; r < 2; ++r) {
        fillRow(r, {9});
    }
    deal(1);
    game->rotateAngle = 90;
    placeBlock({{9, 1}, {9, 0}});
    game->fixCellAtMatrix();
    EXPECT_EQ(game->remainLines, 0);
    EXPECT_TRUE(status->playEnded);
}

TEST_F(Board, RisingRowLeavesOneToThreeHolesInColourTen)
{
    start();
    status->playing = true;
    for (int i = 0; i < 20; ++i) {
        game->createUpBlock();
        int filled = 0;
        for (auto& c : game->matrix[0]) {
            if (!c->isEmpty()) {
                EXPECT_EQ(c->type, GameCell::kRisingLine);
                ++filled;
            }
        }
        EXPECT_GE(filled, 7);
        EXPECT_LE(filled, 9);
    }
}

TEST_F(Board, RisingRowLiftsTheFallingBlockOutOfTheStack)
{
    start();
    status->playing = true;
    deal(2);
    fill(0, 4);
    placeBlock({{3, 1}, {4, 1}, {5, 1}});
    script = {0, 0, 1, 2, 3, 5, 6, 7, 8}; // 7 cells at columns 0,1,2,3,5,6,7
    game->createUpBlock();
    // (4,1) now holds the risen cell; the block moved up a row instead of covering it.
    EXPECT_TRUE(occupied(1, 4));
    EXPECT_EQ(blockCells(), (Cells{{3, 2}, {4, 2}, {5, 2}}));
    EXPECT_FALSE(status->playEnded);
}

TEST_F(Board, RisingRowWithNoRoomToLiftEndsTheGame)
{
    start();
    status->playing = true;
    deal(2);
    for (int r = 0; r < 17; ++r) {
        fill(r, 4);
    }
    placeBlock({{3, 17}, {4, 17}, {5, 17}});
    game->createUpBlock();
    EXPECT_TRUE(status->playEnded);
    EXPECT_FALSE(status->playing);
}

} // namespace
} // namespace pilo::testing
