/*
 * Checks the stage list: which of its 80 boxes look cleared, open or locked for given stored
 * grades, what a tap on a box does, and how arrows, swipes and the home button behave. The tests
 * boot the game, write grades to the store and only then build the screen, because the boxes are
 * judged by what was stored at that moment. Input goes in as base-unit touches, and results are
 * read from the node tree, the audio history, GameStatus and the recording host. A started stage
 * waits for the host's callback, which the test answers itself.
 */
#include "common/settings_keys.h"
#include "engine/resources/sprite_frame_cache.h"
#include "play/play_layer.h"
#include "screen_fixture.h"
#include "screens/menu_screen.h"
#include "screens/stage_select.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace pilo::testing::screens {
namespace {

// Box centres in base units of the 4 x 4 grid on the current page.
Vec2 boxCentre(int stage)
{
    // The slot counts along the rows from the top left and starts again on each page. Stage 6
    // gives slot 5, column 1 and row 1, so its centre is (129, 263); stage 17 gives slot 0 and
    // shares the place of stage 1.
    const int slot = (stage - 1) % 16;
    return {66.5f + 62.5f * float(slot % 4), 337.5f - 74.5f * float(slot / 4)};
}

class StageSelectTest : public ScreenTest {
protected:
    StageSelect* showStages(const std::vector<int>& grades = {})
    {
        // grades[0] belongs to stage 1. Stages past the end of the list are not written and keep
        // what boot left. Call boot() first, and do not store grades after this returns, since the
        // screen has then been built.
        for (size_t i = 0; i < grades.size(); ++i) {
            store().setIntegerForKey(keys::stageGrade(int(i) + 1), grades[i]);
        }
        store().flush();
        return show<StageSelect>(ScreenId::StageSelect);
    }

    static Node* box(const StageSelect* screen, int stage)
    {
        // Pages hold 16 stages each: stage 16 is on page 0 and stage 17 on page 1. The result is
        // null when the page layer is gone, so callers assert on it before use.
        Node* page = screen->pageLayer((stage - 1) / 16);
        return page ? page->getChildByTag(stage) : nullptr;
    }

    // The child of a box drawn from the frame, if any.
    static Sprite* frameChild(const StageSelect* screen, const Node* b, const char* pattern, int n)
    {
        if (!b) {
            return nullptr;
        }
        char name[64];
        // A pattern without a number, such as the clear mark's, ignores n.
        std::snprintf(name, sizeof name, pattern, n);
        const SpriteFrame* f =
            SpriteFrameCache::instance().spriteFrameByName(screen->addImageSuffix(name));
        for (const auto& c : b->children()) {
            auto* s = dynamic_cast<Sprite*>(c.get());
            // A child matches by being drawn from the very same cached frame. Children at z-order
            // 2 are passed over because the open stage's second colour sits there and is looked
            // for separately by hasOpenColour. An unknown frame name matches nothing, so a
            // misspelt one reads as "not visible".
            if (f && s && s->displayFrame() == f && s->zOrder() != 2) {
                return s;
            }
        }
        return nullptr;
    }

    // A missing node counts as not visible, so a picture that was left out and one that is hidden
    // pass the same check. Only the node's own flag is read, not its parents'.
    static bool visible(const Node* n) { return n && n->isVisible(); }

    // The second colour of the open stage.
    static bool hasOpenColour(const Node* b, int stage)
    {
        for (const auto& c : b->children()) {
            if (c->tag() == stage + StageSelect::kMarkTagOffset && c->zOrder() == 2) {
                return true;
            }
        }
        return false;
    }

    void swipe(Vec2 from, Vec2 to)
    {
        // The touch goes down at one point and up at the other with no move between, so the turn
        // depends on these two points alone.
        harness->downBase(from.x, from.y);
        harness->upBase(to.x, to.y);
        harness->stepSeconds(0.4f); // let the page turn end
    }
};

struct OpenCase {
    std::vector<int> grades;
    int open;
};

void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.grades.size() << " grades, open " << c.open;
}

class StageOpenTest : public StageSelectTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(StageOpenTest, TheFirstUngradedStageIsTheOpenOne)
{
    const auto c = GetParam();
    boot();
    auto* screen = showStages(c.grades);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->openStage(), c.open);
    for (int s = 1; s <= 80; ++s) {
        const Node* b = box(screen, s);
        ASSERT_NE(b, nullptr) << s;
        // Stages without a grade in the case are expected to behave as if 0 were stored.
        const int stored = s <= int(c.grades.size()) ? c.grades[size_t(s) - 1] : 0;
        const int grade = std::clamp(stored, 0, 3); // what the pictures show
        const bool cleared = grade >= 1;
        const bool open = s == c.open;
        const int page = (s - 1) / 16;
        EXPECT_EQ(visible(frameChild(screen, b, "list_action_%02d.png", s)), cleared || open) << s;
        EXPECT_EQ(visible(frameChild(screen, b, "list_action_box%d.png", page + 1)), cleared) << s;
        EXPECT_EQ(visible(frameChild(screen, b, "list_action_clearmark.png", 0)), cleared) << s;
        // The star picture is expected on every box, locked ones included, where it is the one for
        // grade 0.
        EXPECT_TRUE(visible(frameChild(screen, b, "list_action_star_%i.png", grade))) << s;
        EXPECT_EQ(hasOpenColour(b, s), open) << s;
        EXPECT_FALSE(visible(b->getChildByTag(StageSelect::kHighlightTag))) << s;
    }
}

// The open stage is the first with a stored 0, whatever comes after it: {1, 0, 2} opens stage 2
// although stage 3 is graded. In {3, -1, 2} the -1 is passed over and stage 4 opens. With all 80
// stages graded the answer is 81, one past the last box, so no box is marked open.
INSTANTIATE_TEST_SUITE_P(Grades, StageOpenTest,
                         ::testing::Values(OpenCase{{}, 1}, OpenCase{{3, 1, 2}, 4},
                                           OpenCase{{1, 0, 2}, 2},
                                           // Only a stored 0 opens a stage.
                                           OpenCase{{3, -1, 2}, 4}, OpenCase{{7, -2}, 3},
                                           OpenCase{std::vector<int>(80, 1), 81}));

TEST_F(StageSelectTest, OutOfRangeGradeIsShownAsTheNearestOneAndLogged)
{
    boot();
    // The capture has to exist before the screen is built, since the messages are expected from
    // showStages.
    LogCapture log;
    auto* screen = showStages({7, -2});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->openStage(), 3);
    EXPECT_TRUE(visible(frameChild(screen, box(screen, 1), "list_action_star_%i.png", 3)));
    EXPECT_TRUE(log.contains("stage 1 has stored grade 7"));
    EXPECT_TRUE(log.contains("stage 2 has stored grade -2"));
}

struct TapCase {
    std::vector<int> grades;
    int page;
    int stage;
    bool starts;
    Size window{320, 480};
    Vec2 offset{}; // from the box centre, base units
};

void PrintTo(const TapCase& c, std::ostream* os)
{
    *os << "stage " << c.stage << " on page " << c.page << " after " << c.grades.size()
        << " grades, " << c.window.width << "x" << c.window.height;
}

class StageTapTest : public StageSelectTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(StageTapTest, OpenBoxesStartThroughTheHostLockedOnesOnlyClick)
{
    const auto c = GetParam();
    boot(c.window);
    auto* screen = showStages(c.grades);
    ASSERT_NE(screen, nullptr);
    // Each page turn gets its 0.4 s to finish before the next one or the tap, so the boxes are at
    // rest where boxCentre expects them.
    for (int i = 0; i < c.page; ++i) {
        screen->moveToNextPage();
        harness->stepSeconds(0.4f);
    }
    AudioEngine::instance().clearHistory();

    ASSERT_NE(box(screen, c.stage), nullptr);
    const Vec2 p = boxCentre(c.stage) + c.offset;
    // Press and release are sent apart so that the selection and the highlight can be checked
    // while the finger is still down.
    harness->downBase(p.x, p.y);
    EXPECT_EQ(screen->selectedStage(), c.stage);
    EXPECT_TRUE(visible(box(screen, c.stage)->getChildByTag(StageSelect::kHighlightTag)));
    harness->upBase(p.x, p.y);
    EXPECT_FALSE(visible(box(screen, c.stage)->getChildByTag(StageSelect::kHighlightTag)));

    auto* status = GameStatus::sharedInstance();
    // The two outcomes differ in sound as well: a locked box plays the wav click and asks nothing
    // of the host, while a stage that starts plays the mp3 click.
    if (!c.starts) {
        EXPECT_TRUE(host->ads.empty());
        EXPECT_FALSE(status->actionMode);
        EXPECT_EQ(sounds("effect sound/button_click.wav"), 1u);
        EXPECT_EQ(sounds("effect sound/button_click.mp3"), 0u);
        return;
    }
    ASSERT_EQ(host->ads.size(), 1u);
    EXPECT_TRUE(status->actionMode);
    EXPECT_EQ(status->stage, c.stage);
    EXPECT_EQ(sounds("effect sound/button_click.mp3"), 1u);
    EXPECT_EQ(sounds("effect sound/button_click.wav"), 0u);

    // Still up and live until the host answers.
    harness->stepSeconds(1.0f);
    EXPECT_EQ(harness->screenAs<StageSelect>(), screen);
    // Answering the handle the game passed to showAds is what lets the route to the play screen go
    // ahead.
    EXPECT_TRUE(runPendingCallback(host->ads[0]));
    EXPECT_TRUE(harness->stepUntil([] {
        Scene* s = Director::instance().runningScene();
        return s && dynamic_cast<PlayLayer*>(s->getChildByTag(PlayLayer::kSceneTag)) != nullptr;
    }));
}

// After {3, -1, 2} both stage 3, which is cleared, and stage 4, which is open, start, and stage 5
// stays locked. Stage 40 lies on page 2, which holds 33 to 48: 39 grades make it the open stage,
// while 38 leave 39 open and 40 locked. An offset of 22 is just inside the 23.5 that half a box
// measures.
INSTANTIATE_TEST_SUITE_P(Boxes, StageTapTest,
                         ::testing::Values(TapCase{{}, 0, 1, true}, TapCase{{}, 0, 2, false},
                                           TapCase{{3, 1, 2}, 0, 4, true},
                                           TapCase{{3, 1, 2}, 0, 5, false},
                                           TapCase{{3, -1, 2}, 0, 3, true},
                                           TapCase{{3, -1, 2}, 0, 4, true},
                                           TapCase{{3, -1, 2}, 0, 5, false},
                                           TapCase{std::vector<int>(39, 1), 2, 40, true},
                                           TapCase{std::vector<int>(38, 1), 2, 40, false},
                                           // The box covers its 47 base units at every scale.
                                           TapCase{{}, 0, 1, true, {640, 960}, {22, -22}},
                                           TapCase{{}, 0, 2, false, {640, 960}, {-22, 22}}));

TEST_F(StageSelectTest, ArrowsHideAtTheEndsAndASwipePastAnEndOnlyClicks)
{
    boot();
    auto* screen = showStages();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->prevPageItem(), nullptr);
    ASSERT_NE(screen->nextPageItem(), nullptr);
    EXPECT_FALSE(screen->prevPageItem()->isVisible());
    EXPECT_TRUE(screen->nextPageItem()->isVisible());

    AudioEngine::instance().clearHistory();
    swipe({250, 150}, {290, 150}); // right, past the first page
    EXPECT_EQ(screen->currentPage(), 0);
    EXPECT_EQ(sounds("effect sound/button_click.wav"), 1u);

    for (int page = 1; page <= 4; ++page) {
        tapNode(screen->nextPageItem());
        harness->stepSeconds(0.4f);
        EXPECT_EQ(screen->currentPage(), page);
        EXPECT_TRUE(screen->prevPageItem()->isVisible());
        EXPECT_EQ(screen->nextPageItem()->isVisible(), page < 4);
        // Each page ends where it belongs: the current one at the origin.
        for (int i = 0; i < 5; ++i) {
            // Pages lie side by side, 320 base units apart. With page 2 current, page 0 is at -640
            // and page 4 at 640.
            EXPECT_EQ(screen->pageLayer(i)->position(), screen->base(320.0f * float(i - page), 0));
        }
    }

    AudioEngine::instance().clearHistory();
    swipe({290, 150}, {250, 150}); // left, past the last page
    EXPECT_EQ(screen->currentPage(), 4);
    EXPECT_EQ(sounds("effect sound/button_click.wav"), 1u);
    EXPECT_EQ(sounds("effect sound/button_click.mp3"), 0u);

    tapNode(screen->prevPageItem());
    harness->stepSeconds(0.4f);
    EXPECT_EQ(screen->currentPage(), 3);
    EXPECT_TRUE(screen->nextPageItem()->isVisible());
}

struct SwipeCase {
    Size window;
    float dx;
    float endY;
    int page; // from page 0 for leftward swipes, from page 1 for rightward ones
};

void PrintTo(const SwipeCase& c, std::ostream* os)
{
    *os << "dx " << c.dx << " to y " << c.endY << " at " << c.window.width << "x"
        << c.window.height;
}

class StageSwipeTest : public StageSelectTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(StageSwipeTest, OnlyLongSwipesInsideTheBandTurnAPage)
{
    const auto c = GetParam();
    boot(c.window);
    auto* screen = showStages();
    ASSERT_NE(screen, nullptr);
    int from = 0;
    if (c.dx > 0) {
        screen->moveToNextPage();
        harness->stepSeconds(0.4f);
        from = 1;
    }
    const float startX = 160;
    // The touch starts in the gap between boxes: around x 160 the columns leave 152.5 to 168 free,
    // and around y 150 the rows leave 137.5 to 165. No box is pressed, so a swipe that is too
    // short starts nothing.
    swipe({startX, 150}, {startX + c.dx, c.endY});
    EXPECT_EQ(screen->currentPage(), c.page) << "from page " << from;
    EXPECT_TRUE(host->ads.empty());
}

// These sit on both sides of each limit. A leftward swipe of 31 turns the page and one of 30 does
// not; an end at y 81 or 356 counts, while 80 and 357 are outside the band. The 640 x 960 cases
// repeat the limits to show that they are in base units and not in window points.
INSTANTIATE_TEST_SUITE_P(
    Swipes, StageSwipeTest,
    ::testing::Values(SwipeCase{{320, 480}, -31, 150, 1}, SwipeCase{{320, 480}, -30, 150, 0},
                      SwipeCase{{320, 480}, -29, 150, 0}, SwipeCase{{320, 480}, -60, 80, 0},
                      SwipeCase{{320, 480}, -60, 81, 1}, SwipeCase{{320, 480}, -60, 356, 1},
                      SwipeCase{{320, 480}, -60, 357, 0}, SwipeCase{{320, 480}, 31, 150, 0},
                      SwipeCase{{320, 480}, 29, 150, 1}, SwipeCase{{320, 480}, 60, 400, 1},
                      SwipeCase{{640, 960}, -31, 150, 1}, SwipeCase{{640, 960}, -29, 150, 0},
                      SwipeCase{{640, 960}, -60, 358, 0}));

TEST_F(StageSelectTest, HomeKeepsOnlyTheShownPageClearsActionModeAndGoesToTheMenu)
{
    boot();
    auto* screen = showStages();
    ASSERT_NE(screen, nullptr);
    // Leaving from page 1 shows that the page kept is the current one and not simply the first.
    screen->moveToNextPage();
    harness->stepSeconds(0.4f);
    // Set by hand, so that the check after the tap can see it being cleared.
    GameStatus::sharedInstance()->actionMode = true;
    AudioEngine::instance().clearHistory();

    harness->tapBase(160, 60);
    EXPECT_FALSE(GameStatus::sharedInstance()->actionMode);
    EXPECT_EQ(sounds("effect sound/button_click.mp3"), 1u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(screen->pageLayer(i) != nullptr, i == 1) << i;
    }
    // The router is busy from the first press on, so the second tap adds no click and the sound
    // count stays at 1.
    EXPECT_FALSE(screen->router().isAvailable());
    harness->tapBase(160, 60);
    EXPECT_EQ(sounds("effect sound/button_click.mp3"), 1u) << "a second press is ignored";
    EXPECT_NE(waitFor<MainMenu>(), nullptr);
}

} // namespace
} // namespace pilo::testing::screens
