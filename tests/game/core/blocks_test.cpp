/*
 * Checks how blocks are drawn, dealt, held and counted in the game rules, without any screen. The
 * tests drive the state s from the Rules fixture, pass the events of an action through run, and
 * then look at the state and the recorded events. Dealing is the common thread: a hard drop or a
 * first hold deals the next block, which can earn score, raise a row or end the game.
 */
#include "engine/random.h"
#include "rules_fixture.h"

#include <set>

namespace pilo::testing {
namespace {

using Kind = GameEvent::Kind;

// levelOrStage is the stage in action mode and the level otherwise; five and eight say whether
// those types may be drawn there.
struct LockCase {
    bool action;
    int levelOrStage;
    bool five;
    bool eight;
};

class BlockLocks : public Rules, public ::testing::WithParamInterface<LockCase> {};

TEST_P(BlockLocks, TypesFiveAndEightOpenByLevelAndStage)
{
    s.random.reseed(99);
    build();
    const auto& p = GetParam();
    s.actionMode = p.action;
    (p.action ? s.stage : s.level) = p.levelOrStage;
    std::set<int> seen;
    // The fixed seed makes the outcome repeatable, and 2000 draws leave each open type ample
    // chance to turn up.
    for (int i = 0; i < 2000; ++i) {
        seen.insert(s.drawType());
    }
    EXPECT_EQ(seen.count(5), p.five ? 1u : 0u);
    EXPECT_EQ(seen.count(8), p.eight ? 1u : 0u);
    for (int t : {0, 1, 2, 3, 4, 6, 7}) {
        EXPECT_EQ(seen.count(t), 1u) << t;
    }
}

// Type 5 is closed at level 4 and open at 5, or closed at stage 3 and open at 4. Type 8 is still
// closed at level 5 and stage 4, and open at level 8 and stage 6.
INSTANTIATE_TEST_SUITE_P(
    Locks, BlockLocks,
    ::testing::Values(LockCase{false, 4, false, false}, LockCase{false, 5, true, false},
                      LockCase{false, 8, true, true}, LockCase{true, 3, false, false},
                      LockCase{true, 4, true, false}, LockCase{true, 6, true, true}));

TEST(RuleRandomSeed, ASeedGivesOneSequence)
{
    RuleRandom a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 16; ++i) {
        const uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        // Once a difference is found, c is no longer advanced; one is enough.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(RuleRandomSeed, ASeedGivesTheSequenceOfTheProcesssSource)
{
    // The play screen draws from the process's source, the stage proof from its own:
    // one seed must deal the same blocks to both.
    const uint64_t seed = 0x1234'5678'9abc'def0ULL;
    seedRandom32(seed);
    RuleRandom own(seed);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(own.next(), random32()) << i;
    }
}

using Blocks = Rules;

TEST_F(Blocks, DealingTakesTheQueueFrontAndKeepsFourAhead)
{
    start({1, 2, 3, 4});
    EXPECT_EQ(s.block.type, 1);
    EXPECT_EQ(s.queue, (std::vector<int>{2, 3, 4, 0}));
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.score, 2);
    ASSERT_EQ(count(Kind::BlockDealt), 1u);
    EXPECT_EQ(cellsOf(events.front().piece), (Cells{{4, 17}, {5, 17}}));
}

TEST_F(Blocks, FirstHoldParksTheTypeSecondHoldDoesNothingAndItComesBackAfterAFix)
{
    start({1, 2, 3, 4});
    run(s.hold());
    // The queue had four entries before the hold and has five after it, although the hold also
    // dealt a block.
    EXPECT_EQ(s.queue.size(), 5u);
    EXPECT_EQ(s.heldType(), 1);
    EXPECT_EQ(s.block.type, 2);
    EXPECT_EQ(s.score, 4); // the hold deals, and dealing earns 2
    EXPECT_EQ(count(Kind::BlockHeld), 1u);
    EXPECT_TRUE(run(s.hold()).empty()); // once per block
    EXPECT_EQ(s.block.type, 2);
    EXPECT_EQ(s.heldType(), 1);

    run(s.hardDrop()); // fixing allows the next hold
    const int next = s.block.type;
    // With a type already parked, hold swaps: the parked block returns to the spawn cells unturned
    // and the current type takes its place.
    run(s.hold());
    EXPECT_EQ(s.block.type, 1);
    EXPECT_EQ(s.heldType(), next);
    EXPECT_EQ(blockCells(), (Cells{{4, 17}, {5, 17}}));
    EXPECT_EQ(s.turnAngle, 0);
}

TEST_F(Blocks, HoldingIntoOccupiedSpawnCellsEndsTheGame)
{
    start({1, 2, 3, 4});
    run(s.hold()); // holds type 1, deals type 2
    run(s.hardDrop());
    // fill takes the row first, while Cells list the column first, so this occupies (5,17), one of
    // type 1's two spawn cells.
    fill(17, 5);
    run(s.hold()); // type 1 spawns on (4,17)(5,17)
    EXPECT_TRUE(s.playEnded);
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(count(Kind::GameOver), 1u);
}

TEST_F(Blocks, OneOccupiedSpawnCellEndsTheGame)
{
    start({2, 2, 2, 2});
    fill(17, 5);
    const int score = s.score;
    // The drop fixes the first block and deals the second, which meets the filled cell.
    run(s.hardDrop());
    EXPECT_TRUE(s.playEnded);
    EXPECT_FALSE(s.hasBlock());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, Kind::GameOver);
    EXPECT_EQ(s.score, score); // a deal that does not fit earns nothing
    EXPECT_TRUE(run(s.hardDrop()).empty());
}

TEST_F(Blocks, ActionModeEarnsNothingForDealingAndNeverRaisesRows)
{
    s.actionMode = true;
    s.stage = 10;
    start();
    // Outside action mode a limit of 0 would raise a row with each block.
    s.upBlockLimit = 0;
    for (int i = 0; i < 5; ++i) {
        run(s.hardDrop());
    }
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.grid.size(), 18u);
}

TEST_F(Blocks, CountedRisingRowOnEveryLimitPlusOnethBlock)
{
    start();
    s.upBlockLimit = 2;
    s.upBlockCounter = 0;
    const size_t rows = s.grid.size();
    // With a limit of 2 the first two deals only count; the third raises the row and sets the
    // counter back to 0.
    for (int i = 0; i < 3; ++i) {
        deal(0);
    }
    EXPECT_EQ(s.grid.size(), rows + 1);
    EXPECT_EQ(s.upBlockCounter, 0);
    EXPECT_EQ(count(Kind::RowRisen), 1u);
}

} // namespace
} // namespace pilo::testing
