#include "play_fixture.h"

#include <set>

namespace pilo::testing {
namespace {

struct LockCase {
    bool action;
    int levelOrStage;
    bool five;
    bool eight;
};

class BlockLocks : public PlayFixture, public ::testing::WithParamInterface<LockCase> {};

TEST_P(BlockLocks, TypesFiveAndEightOpenByLevelAndStage)
{
    setRandom32Source(nullptr);
    seedRandom32(99);
    build();
    const auto& p = GetParam();
    status->actionMode = p.action;
    (p.action ? status->stage : status->level) = p.levelOrStage;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(game->setBlockType());
    }
    EXPECT_EQ(seen.count(5), p.five ? 1u : 0u);
    EXPECT_EQ(seen.count(8), p.eight ? 1u : 0u);
    for (int t : {0, 1, 2, 3, 4, 6, 7}) {
        EXPECT_EQ(seen.count(t), 1u) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locks, BlockLocks,
    ::testing::Values(LockCase{false, 4, false, false}, LockCase{false, 5, true, false},
                      LockCase{false, 8, true, true}, LockCase{true, 3, false, false},
                      LockCase{true, 4, true, false}, LockCase{true, 6, true, true}));

using Blocks = PlayFixture;

TEST_F(Blocks, DealingTakesTheQueueFrontAndKeepsFourAhead)
{
    start({1, 2, 3, 4});
    EXPECT_EQ(status->blockType, 1);
    EXPECT_EQ(game->blockQueue.size(), 4u);
    EXPECT_EQ(game->blockQueue[0], 2);
    EXPECT_EQ(game->blockQueue[1], 3);
    EXPECT_EQ(game->blockQueue[2], 4);
    EXPECT_TRUE(status->playing);
    EXPECT_EQ(status->score, 2);
}

TEST_F(Blocks, FirstHoldParksTheTypeSecondHoldDoesNothingAndItComesBackAfterAFix)
{
    start({1, 2, 3, 4});
    game->currentBlockHold();
    EXPECT_EQ(game->blockQueue.size(), 5u);
    EXPECT_EQ(game->blockQueue[4], 1);
    EXPECT_EQ(status->blockType, 2);
    EXPECT_EQ(status->score, 4); // the hold deals, and dealing earns 2
    game->currentBlockHold();
    EXPECT_EQ(status->blockType, 2);
    EXPECT_EQ(game->blockQueue[4], 1);

    game->blockFall(); // fixing allows the next hold
    const int next = status->blockType;
    game->currentBlockHold();
    EXPECT_EQ(status->blockType, 1);
    EXPECT_EQ(game->blockQueue[4], next);
    EXPECT_EQ(blockCells(), (Cells{{4, 17}, {5, 17}}));
    EXPECT_EQ(game->rotateAngle, 0);
}

TEST_F(Blocks, HoldingIntoOccupiedSpawnCellsEndsTheGame)
{
    start({1, 2, 3, 4});
    game->currentBlockHold(); // holds type 1, deals type 2
    game->blockFall();
    fill(17, 5);
    game->currentBlockHold(); // type 1 spawns on (4,17)(5,17)
    EXPECT_TRUE(status->playEnded);
    EXPECT_FALSE(status->playing);
}

TEST_F(Blocks, OneOccupiedSpawnCellEndsTheGame)
{
    start({2, 2, 2, 2});
    fill(17, 5);
    game->blockFall();
    EXPECT_TRUE(status->playEnded);
}

TEST_F(Blocks, ActionModeEarnsNothingForDealingAndNeverRaisesRows)
{
    status->actionMode = true;
    status->stage = 10;
    start();
    game->upBlockLimit = 0;
    for (int i = 0; i < 5; ++i) {
        game->blockFall();
    }
    EXPECT_EQ(status->score, 0);
    EXPECT_EQ(game->matrix.size(), 18u);
}

TEST_F(Blocks, CountedRisingRowOnEveryLimitPlusOnethBlock)
{
    start();
    game->upBlockLimit = 2;
    game->upBlockCounter = 0;
    const size_t rows = game->matrix.size();
    for (int i = 0; i < 3; ++i) {
        deal(0);
    }
    EXPECT_EQ(game->matrix.size(), rows + 1);
    EXPECT_EQ(game->upBlockCounter, 0);
}

} // namespace
} // namespace pilo::testing
