#include "engine/audio_engine.h"
#include "game_scene_fixture.h"

namespace pilo::testing {
namespace {

using Cells = std::vector<std::pair<int, int>>;

TEST_F(GameScene, OpeningThenPlayWithTheFallStepEveryInterval)
{
    build();
    EXPECT_TRUE(st().waitingStart);
    EXPECT_EQ(gameStatusCode(*status), 0);
    EXPECT_FALSE(game->state().hasBlock()); // nothing to lose during the opening
    h.stepSeconds(4.6f);
    EXPECT_FALSE(st().playing);
    h.stepSeconds(0.1f); // 2.0 s banner + 2.65 s ready/go
    EXPECT_TRUE(st().playing);
    EXPECT_FALSE(st().waitingStart);
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/readygo.wav"), 1u);
    const auto [x, y] = blockCells()[0];
    h.stepSeconds(0.95f);
    EXPECT_EQ(blockCells()[0].second, y - 1);
    EXPECT_EQ(game->board().blockSprites()[0]->position(), game->board().cellPosition(x, y - 1));
}

TEST_F(GameScene, StatusCodesThroughAPlay)
{
    EXPECT_EQ(gameStatusCode(*status), 2);
    start();
    EXPECT_EQ(gameStatusCode(*status), 0);
    st().paused = true;
    EXPECT_EQ(gameStatusCode(*status), 1);
    st().paused = false;
    fill(17, 4);
    game->hardDrop(); // the next block cannot spawn
    EXPECT_EQ(gameStatusCode(*status), 2);
}

TEST_F(GameScene, ClassicGameThroughALevelClearIntoLevelTwoAndAGameOver)
{
    start({1, 1, 1, 1});
    EXPECT_EQ(game->state().remainLines, 5);
    // Single-line clears, each completed by a vertical pair, until the goal is met.
    while (!st().playEnded) {
        fillRow(0, {9});
        fillRow(1, {9});
        deal(1);
        game->state().turnAngle = 90;
        placeBlock({{9, 1}, {9, 0}});
        game->fix();
    }
    EXPECT_FALSE(st().playing);
    EXPECT_EQ(st().lines, 6);
    const int afterClear = st().score;
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/levelup.wav"), 1u);
    EXPECT_EQ(game->board().endBars().size(), 18u); // the board is empty after the last clear

    // The success animation leads to level 2 on a fresh board.
    h.stepSeconds(18 * 0.1f + 1.0f + 0.1f);
    auto* next = dynamic_cast<PlayLayer*>(Director::instance().runningScene()->getChildByTag(99));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, game);
    game = next;
    EXPECT_EQ(st().level, 2);
    EXPECT_EQ(status->startLevel, 2); // what the next level's scene was built from
    EXPECT_EQ(game->state().remainLines, 6);
    EXPECT_EQ(st().score, afterClear);
    for (int r = 0; r < 18; ++r) {
        for (int c = 0; c < 10; ++c) {
            EXPECT_FALSE(occupied(r, c));
            EXPECT_EQ(game->board().cellSprite(r, c), nullptr);
        }
    }

    // Through the opening, then stack the spawn area until a block has no room.
    ASSERT_TRUE(h.stepUntil([&] { return st().playing; }));
    fill(17, 4);
    fill(17, 5);
    fill(16, 4);
    game->hardDrop();
    EXPECT_TRUE(st().playEnded);
    EXPECT_EQ(gameStatusCode(*status), 2);
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/failed.wav"), 1u);
    EXPECT_EQ(game->board().endBars().size(), 18u);
}

TEST_F(GameScene, ResetForANewGame)
{
    start();
    st().score = 1500;
    st().level = 3;
    st().lines = 9;
    status->startLevel = 3;
    status->startScore = 1500;
    status->startLines = 9;
    game->clearAllLevelSetting();
    EXPECT_EQ(st().level, 1);
    EXPECT_EQ(st().score, 0);
    EXPECT_EQ(st().lines, 0);
    EXPECT_TRUE(st().playEnded);
    EXPECT_FALSE(st().playing);
    EXPECT_FALSE(st().waitingStart);
    // The next play scene starts a new game.
    EXPECT_EQ(status->startLevel, 1);
    EXPECT_EQ(status->startScore, 0);
    EXPECT_EQ(status->startLines, 0);
}

TEST_F(GameScene, TheHostsStatusCodeReadsThePlaySceneBuiltLastAndNothingOnceItIsGone)
{
    EXPECT_EQ(status->play, nullptr);
    start();
    EXPECT_EQ(status->play, &game->state());
    // A next level or a retry: the new scene is what the host sees from when it is built.
    Ref<Scene> next = PlayLayer::scene();
    auto* nextGame = dynamic_cast<PlayLayer*>(next->getChildByTag(PlayLayer::kSceneTag));
    ASSERT_NE(nextGame, nullptr);
    EXPECT_EQ(status->play, &nextGame->state());
    EXPECT_EQ(gameStatusCode(*status), 0); // its opening
    Director::instance().replaceScene(next);
    next = nullptr;
    h.step(2);
    EXPECT_EQ(status->play, &nextGame->state());
    Director::instance().replaceScene(Scene::create());
    h.step(2);
    EXPECT_EQ(status->play, nullptr);
    EXPECT_EQ(gameStatusCode(*status), 2);
}

TEST_F(GameScene, ThePreviewSpritesSitWhereAHardDropLandsAndGoWithTheSwitchOff)
{
    start();
    fill(0, 4);
    deal(3);
    ASSERT_EQ(game->board().forecastSprites().size(), 3u);
    const Cells landing = {{4, 2}, {4, 1}, {5, 1}};
    for (size_t i = 0; i < landing.size(); ++i) {
        EXPECT_EQ(game->board().forecastSprites()[i]->position(),
                  game->board().cellPosition(landing[i].first, landing[i].second));
    }
    status->forecastOn = false;
    deal(3);
    EXPECT_TRUE(game->board().forecastSprites().empty());
}

TEST_F(GameScene, CellSpritesFollowTheBoardThroughARiseAndAClear)
{
    start();
    st().playing = true;
    fillRow(17, {3});
    fillRow(0, {6});
    Sprite* top = game->board().cellSprite(17, 0);
    ASSERT_NE(top, nullptr);
    const Vec2 where = top->position();
    script = {0, 1, 2, 3, 4, 5, 6, 7}; // one rising row of 7: columns 1 to 7
    game->rise();
    // Out of play, the old top row is still drawn on the top row.
    EXPECT_EQ(game->board().cellSprite(18, 0), top);
    EXPECT_EQ(top->position(), where);
    ASSERT_NE(game->board().cellSprite(0, 1), nullptr);
    EXPECT_EQ(game->board().cellSprite(0, 0), nullptr);
    EXPECT_EQ(game->board().cellSprite(1, 0)->position(), game->board().cellPosition(0, 1));

    // Clearing the old bottom row (now row 1) brings it back to row 17, in place.
    deal(0);
    placeBlock({{6, 1}});
    game->fix();
    EXPECT_EQ(game->board().cellSprite(17, 0), top);
    EXPECT_EQ(top->position(), where);
    for (int c = 1; c <= 7; ++c) {
        ASSERT_NE(game->board().cellSprite(0, c), nullptr) << c;
        EXPECT_EQ(game->board().cellSprite(0, c)->position(), game->board().cellPosition(c, 0));
    }
    EXPECT_EQ(game->board().cellSprite(1, 0), nullptr);
}

TEST_F(GameScene, ABlockARiseFixesAboveThePlayAreaIsDrawnOnTheTopRow)
{
    start();
    deal(2);
    for (int r = 0; r < 17; ++r) {
        fill(r, 0);
    }
    placeBlock({{0, 17}, {1, 17}, {2, 17}});
    const std::vector<Ref<Sprite>> block = game->board().blockSprites();
    ASSERT_EQ(block.size(), 3u);
    game->rise();
    EXPECT_TRUE(st().playing);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(game->board().cellSprite(18, c), block[size_t(c)].get()) << c;
        EXPECT_EQ(block[size_t(c)]->position(), game->board().cellPosition(c, 17)) << c;
    }
}

TEST_F(GameScene, ConsecutiveClearsShowTheComboWithItsSound)
{
    start();
    game->state().remainLines = 100;
    AudioEngine::instance().clearHistory();
    for (int i = 0; i < 3; ++i) {
        fillRow(0, {9});
        deal(0);
        placeBlock({{9, 0}});
        game->fix();
    }
    EXPECT_EQ(game->state().comboCount, 2);
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/comboclear.wav"), 2u);
    EXPECT_EQ(AudioEngine::instance().countOf("effect sound/lineclear.wav"), 3u);
}

TEST_F(GameScene, ALevelClearShowsABarForEveryEmptyRowAboveTheStack)
{
    start();
    game->state().remainLines = 1;
    fillRow(0, {9});
    for (int r = 1; r <= 5; ++r) {
        fill(r, 0); // after the clear these sit in rows 0..4
    }
    deal(0);
    placeBlock({{9, 0}});
    game->fix();
    EXPECT_EQ(game->board().endBars().size(), 13u);
}

} // namespace
} // namespace pilo::testing
