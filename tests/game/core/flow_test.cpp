#include "engine/audio_engine.h"
#include "play_fixture.h"

namespace pilo::testing {
namespace {

struct LevelCase {
    int level;
    int lines;
    float fall;
    int rising;
    int limit;
};

class LevelSettings : public PlayFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelSettings, FollowTheLevelTable)
{
    status->level = GetParam().level;
    build();
    EXPECT_EQ(game->remainLines, GetParam().lines);
    EXPECT_FLOAT_EQ(game->fallInterval, GetParam().fall);
    EXPECT_EQ(game->upBlockInterval, GetParam().rising);
    EXPECT_EQ(game->upBlockLimit, GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelSettings,
    ::testing::Values(LevelCase{1, 5, 0.95f, 48, 39}, LevelCase{8, 12, 0.6f, 34, 32},
                      LevelCase{9, 13, 0.55f, 32, 31}, LevelCase{18, 22, 0.1f, 14, 22},
                      LevelCase{19, 23, 0.1f, 12, 21}, LevelCase{20, 24, 0.1f, 10, 20},
                      LevelCase{21, 25, 0.1f, 10, 20}));

using Flow = PlayFixture;

TEST_F(Flow, ActionModeHasTenLinesAFixedFallAndNoRisingRows)
{
    status->actionMode = true;
    status->level = 7;
    build();
    EXPECT_EQ(game->remainLines, 10);
    EXPECT_FLOAT_EQ(game->fallInterval, 1.0f);
    EXPECT_EQ(game->upBlockInterval, 0);
    EXPECT_EQ(game->upBlockLimit, 0);
}

TEST_F(Flow, OpeningThenPlayWithTheFallStepEveryInterval)
{
    build();
    EXPECT_TRUE(status->waitingStart);
    EXPECT_EQ(gameStatusCode(*status), 0);
    EXPECT_TRUE(game->blockCells.empty()); // nothing to lose during the opening
    h.stepSeconds(4.6f);
    EXPECT_FALSE(status->playing);
    h.stepSeconds(0.1f); // 2.0 s banner + 2.65 s ready/go
    EXPECT_TRUE(status->playing);
    EXPECT_FALSE(status->waitingStart);
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/readygo.wav"), 1u);
    const int y = game->blockCells[0]->y;
    h.stepSeconds(0.95f);
    EXPECT_EQ(game->blockCells[0]->y, y - 1);
}

TEST_F(Flow, StatusCodesThroughAPlay)
{
    EXPECT_EQ(gameStatusCode(*status), 2);
    start();
    EXPECT_EQ(gameStatusCode(*status), 0);
    status->paused = true;
    EXPECT_EQ(gameStatusCode(*status), 1);
    status->paused = false;
    fill(17, 4);
    game->blockFall(); // the next block cannot spawn
    EXPECT_EQ(gameStatusCode(*status), 2);
}

TEST_F(Flow, ClassicGameThroughClearsALevelClearIntoLevelTwoAndAGameOver)
{
    start({1, 1, 1, 1});
    EXPECT_EQ(game->remainLines, 5);
    // Five single-line clears, each completed by a vertical pair.
    int expected = status->score;
    for (int i = 0; i < 5; ++i) {
        fillRow(0, {9});
        fillRow(1, {9});
        deal(1);
        game->rotateAngle = 90;
        placeBlock({{9, 1}, {9, 0}});
        expected += 2; // the deal
        game->fixCellAtMatrix();
        expected += 30 + (i == 0 ? 0 : 10 * i) + (i < 2 ? 2 : 0);
        if (i >= 2) {
            break;
        }
    }
    EXPECT_TRUE(status->playEnded);
    EXPECT_FALSE(status->playing);
    EXPECT_EQ(status->lines, 6);
    const int afterClear = status->score;
    EXPECT_EQ(afterClear, expected + 360);

    // The success animation leads to level 2 on a fresh board.
    h.stepSeconds(18 * 0.1f + 1.0f + 0.1f);
    auto* next = dynamic_cast<Game*>(Director::instance().runningScene()->getChildByTag(99));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, game);
    game = next;
    EXPECT_EQ(status->level, 2);
    EXPECT_EQ(game->remainLines, 6);
    EXPECT_EQ(status->score, afterClear);
    for (int r = 0; r < 18; ++r) {
        for (int c = 0; c < 10; ++c) {
            EXPECT_FALSE(occupied(r, c));
        }
    }

    // Through the opening, then stack the spawn area until a block has no room.
    ASSERT_TRUE(h.stepUntil([&] { return status->playing; }));
    fill(17, 4);
    fill(17, 5);
    fill(16, 4);
    game->blockFall();
    EXPECT_TRUE(status->playEnded);
    EXPECT_EQ(gameStatusCode(*status), 2);
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/failed.wav"), 1u);
    EXPECT_EQ(game->endBars.size(), 18u);
}

TEST_F(Flow, ResetForANewGame)
{
    start();
    status->score = 1500;
    status->level = 3;
    status->lines = 9;
    game->clearAllLevelSetting();
    EXPECT_EQ(status->level, 1);
    EXPECT_EQ(status->score, 0);
    EXPECT_EQ(status->lines, 0);
    EXPECT_TRUE(status->playEnded);
    EXPECT_FALSE(status->playing);
    EXPECT_FALSE(status->waitingStart);
}

TEST_F(Flow, ThreeLineClearWhenOneLineWasMissingEndsTheLevelAndCountsAllThree)
{
    start();
    game->remainLines = 1;
    for (int r = 0; r < 3; ++r) {
        fillRow(r, {9});
    }
    deal(2);
    placeBlock({{9, 2}, {9, 1}, {9, 0}});
    const int before = status->score;
    game->fixCellAtMatrix();
    EXPECT_EQ(status->lines, 3);
    EXPECT_EQ(status->score - before, 55 + 360);
    EXPECT_TRUE(status->playEnded);
}

} // namespace
} // namespace pilo::testing
