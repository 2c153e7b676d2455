#include "common/running_screen.h"
#include "play_screen_fixture.h"

namespace pilo::testing {
namespace {

// 640 x 1136: the tall HD class, factors 2, joystick rows moved down for the tall screen.
struct PlayTallHd : PlayScreen {
    PlayTallHd() : PlayScreen({640, 1136}) {}
};

TEST_F(PlayTallHd, TheFieldAndControlsWorkInBaseUnits)
{
    PlayLayer* p = startPlay();
    ASSERT_FLOAT_EQ(p->geometry().factorX, 2);
    ASSERT_TRUE(p->geometry().isTallScreen);
    EXPECT_EQ(p->controls().bar().left->position(), Vec2(80, 116));
    EXPECT_EQ(p->board().boardSprite()->position(), Vec2(320, 226));
    // -hd frames and pictures.
    EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName("game_score_0-hd.png"), nullptr);
    EXPECT_EQ(p->readOuts().nextBlockNode()->children().front()->position(), Vec2(576, 802));

    h.tapBase(40, 58);
    EXPECT_EQ(blockX(), 3);
    h.tapBase(120, 58);
    EXPECT_EQ(blockX(), 4);
    // The 40-unit swipe step is 80 design units here.
    h.downBase(150, 400);
    h.moveBase(111, 400);
    EXPECT_EQ(blockX(), 4);
    h.moveBase(109, 400);
    EXPECT_EQ(blockX(), 3);
    h.upBase(109, 400);
    // The flick length is 60 design units, 30 base units, whatever the factor.
    h.downBase(150, 400);
    h.upBase(150, 369);
    EXPECT_TRUE(occupied(0, 3));
}

TEST_F(PlayTallHd, ReadOutsScaleTheirPlaceAndGaps)
{
    PlayLayer* p = build();
    PlayScreen::putFrame("game_score_0-hd.png", 28, 40);
    auto r = p->readOuts().convertImg2Num(7, "game_score", 104, 446, 0);
    EXPECT_FLOAT_EQ(r->children()[0]->position().x, 104 - 6 * 3 * 2);
    EXPECT_FLOAT_EQ(r->children()[1]->position().x, 104 - 6 * 3 * 2 - (28 - 2 * 2));
}

using PlayResized = PlayScreen;

// The window grows past 640 pixels during play: the screen keeps drawing with the sheets
// it loaded, not with names of the other resolution's.
TEST_F(PlayResized, NewBlocksAndReadOutsStillFindTheirFrames)
{
    PlayLayer* p = startPlay();
    Director::instance().setWindowSize({720, 1280}, {720, 1280});
    refitScreensToWindow();
    p->hardDrop();
    ASSERT_FALSE(p->board().blockSprites().empty());
    EXPECT_NE(p->board().blockSprites()[0]->displayFrame(), nullptr);
    EXPECT_EQ(readOut(ReadOuts::kScoreTag), std::to_string(st().score));
    EXPECT_EQ(p->addImageSuffix("game_bg_box.png"), "game_bg_box.png");
}

} // namespace
} // namespace pilo::testing
