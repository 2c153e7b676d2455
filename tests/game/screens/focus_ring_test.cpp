// The keyboard and game-pad focus over each screen's buttons: its order, its moves,
// what a press does, and that it never rests on a button that cannot be pressed.
#include "common/focus_ring.h"
#include "engine/menu.h"
#include "engine/resources/file_utils.h"
#include "screen_fixture.h"
#include "screens/help_screen.h"
#include "screens/menu_screen.h"
#include "screens/options_screen.h"
#include "screens/promotion_banner.h"
#include "screens/stage_select.h"

namespace pilo::testing::screens {
namespace {

using focus::Direction;

std::vector<Node*> order(Screen& screen)
{
    std::vector<Node*> nodes;
    for (const auto& e : focus::entriesOf(screen)) {
        nodes.push_back(e.node);
    }
    return nodes;
}

// Takes the direct children that are menu items, in child order, and skips other nodes. The group
// must not be null.
std::vector<Node*> itemsOf(const Node* group)
{
    std::vector<Node*> nodes;
    for (const auto& c : group->children()) {
        if (dynamic_cast<MenuItem*>(c.get())) {
            nodes.push_back(c.get());
        }
    }
    return nodes;
}

class FocusRingTest : public ScreenTest {
protected:
    // Two-frame settle so the screen's nodes have their world places.
    template <class T> T* open(ScreenId id)
    {
        T* screen = show<T>(id);
        harness->step();
        return screen;
    }
};

TEST_F(FocusRingTest, MainMenuRunsDownTheLargeButtonsThenTheCornerPair)
{
    boot();
    auto* m = open<MainMenu>(ScreenId::Menu);
    ASSERT_NE(m, nullptr);
    // The expected order joins two groups under different parents: indices 0 to 3 are the large
    // buttons, 4 and 5 the corner pair.
    std::vector<Node*> expected = itemsOf(m->designNode->getChildByTag(MainMenu::kMainGroupTag));
    for (Node* n : itemsOf(m->visibleNode->getChildByTag(MainMenu::kCornerGroupTag))) {
        expected.push_back(n);
    }
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(order(*m), expected);

    focus::ensure(*m);
    EXPECT_EQ(focus::focusedNode(m), expected[0]) << "focus starts on CLASSIC";
    // Focus does not wrap: a move with nowhere to go returns false and leaves it in place.
    EXPECT_FALSE(focus::move(*m, Direction::Up));
    EXPECT_EQ(focus::focusedNode(m), expected[0]);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(focus::move(*m, Direction::Down));
        EXPECT_EQ(focus::focusedNode(m), expected[i]);
    }
    // From MORE GAMES down reaches the nearer of the corner pair, then left its partner.
    EXPECT_TRUE(focus::move(*m, Direction::Down));
    EXPECT_EQ(focus::focusedNode(m), expected[5]);
    EXPECT_TRUE(focus::move(*m, Direction::Left));
    EXPECT_EQ(focus::focusedNode(m), expected[4]);
    EXPECT_FALSE(focus::move(*m, Direction::Left));
    EXPECT_FALSE(focus::move(*m, Direction::Down));
}

TEST_F(FocusRingTest, APromotionBannerTakesTheFocusFirstAndItsCloseButtonClosesIt)
{
    boot();
    // The picture is set before the menu opens so that the menu is built with a banner. An
    // existing button image is enough, since only the entries and their tags are checked.
    GameStatus::sharedInstance()->promotion->imagePath =
        FileUtils::instance().fullPathForFilename("bt_close.png");
    auto* m = open<MainMenu>(ScreenId::Menu);
    ASSERT_NE(m, nullptr);
    auto entries = focus::entriesOf(*m);
    ASSERT_EQ(entries.size(), 8u) << "close, the banner, then the six menu buttons";
    EXPECT_EQ(entries[0].node->tag(), banner::kCloseTag);
    EXPECT_EQ(entries[1].node->tag(), banner::kBannerTag);
    focus::ensure(*m);
    EXPECT_TRUE(focus::press(*m));
    harness->step();
    // One press on the close button takes away both banner entries: 8 - 2 = 6.
    EXPECT_EQ(focus::entriesOf(*m).size(), 6u);
}

TEST_F(FocusRingTest, OnlyOneFrameExistsAndHideRemovesIt)
{
    boot();
    auto* m = open<MainMenu>(ScreenId::Menu);
    focus::ensure(*m);
    focus::move(*m, Direction::Down);
    // Focus is set, moved and ensured again, so a call that added a frame without reusing or
    // removing the old one would make the count exceed 1.
    focus::ensure(*m);
    int frames = 0;
    // The lambda calls itself to walk the whole tree, which is why it is a std::function held by
    // name. Each matching tag adds 1.
    std::function<void(const Node*)> count = [&](const Node* n) {
        frames += n->tag() == focus::kFrameTag;
        for (const auto& c : n->children()) {
            count(c.get());
        }
    };
    count(m);
    EXPECT_EQ(frames, 1);
    focus::hide(m);
    EXPECT_EQ(focus::focusedNode(m), nullptr);
    // With the focus hidden there is nothing to press, and press reports that by returning false.
    EXPECT_FALSE(focus::press(*m));
}

TEST_F(FocusRingTest, PressingClassicAsksForTheAdvertisementAsATapDoes)
{
    boot();
    auto* m = open<MainMenu>(ScreenId::Menu);
    focus::ensure(*m);
    EXPECT_TRUE(focus::press(*m));
    // The recording host keeps each advertisement request, so one entry means the press reached
    // the button's action exactly once.
    EXPECT_EQ(host->ads.size(), 1u);
}

TEST_F(FocusRingTest, OptionsRunsTheFourSwitchesInRowsThenHome)
{
    boot();
    auto* o = open<OptionsScreen>(ScreenId::Option);
    ASSERT_NE(o, nullptr);
    const auto nodes = order(*o);
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[0], o->musicToggle());
    EXPECT_EQ(nodes[1], o->effectToggle());
    EXPECT_EQ(nodes[2], o->forecastToggle());
    EXPECT_EQ(nodes[3], o->gestureToggle());

    // A press flips the switch the focus is on, as a tap does.
    focus::ensure(*o);
    focus::move(*o, Direction::Right);
    // The effect switch is compared with its own earlier state, so its starting value does not
    // matter. The music switch staying at 0 shows that the press touched only the focused one.
    const unsigned before = o->effectToggle()->selectedIndex();
    EXPECT_TRUE(focus::press(*o));
    EXPECT_NE(o->effectToggle()->selectedIndex(), before);
    EXPECT_EQ(o->musicToggle()->selectedIndex(), 0u);
}

TEST_F(FocusRingTest, HelpHasItsHomeButtonAlone)
{
    boot();
    auto* help = open<Help>(ScreenId::Help);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(order(*help).size(), 1u);
}

TEST_F(FocusRingTest, StageSelectRunsThePageBoxesThenTheShownArrowsThenHome)
{
    boot();
    auto* s = open<StageSelect>(ScreenId::StageSelect);
    ASSERT_NE(s, nullptr);
    auto nodes = order(*s);
    ASSERT_EQ(nodes.size(), 18u) << "16 boxes, the next arrow, home; no previous arrow";
    for (int i = 0; i < StageSelect::kBoxesPerPage; ++i) {
        // Box tags are stage numbers counted from 1, so node 0 has tag 1 here and tag 17 once the
        // second page is shown.
        EXPECT_EQ(nodes[size_t(i)]->tag(), i + 1);
    }
    EXPECT_EQ(nodes[16], s->nextPageItem());

    // Right along the top row, then on to the next arrow, which turns the page.
    focus::ensure(*s);
    // The top row is four boxes wide: three moves reach box 4 and the fourth leaves it for the
    // arrow.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(focus::move(*s, Direction::Right));
    }
    EXPECT_EQ(focus::focusedNode(s), s->nextPageItem());
    EXPECT_TRUE(focus::press(*s));
    EXPECT_EQ(s->currentPage(), 1);
    nodes = order(*s);
    // The second page has both arrows: 16 boxes + 2 arrows + home = 19. The previous arrow comes
    // first and pushes the next arrow from index 16 to 17.
    ASSERT_EQ(nodes.size(), 19u);
    EXPECT_EQ(nodes[0]->tag(), 17);
    EXPECT_EQ(nodes[16], s->prevPageItem());
    EXPECT_EQ(nodes[17], s->nextPageItem());

    // On the last page the next arrow hides, and the focus it held goes to the first box.
    while (s->currentPage() < StageSelect::kPageCount - 1) {
        focus::press(*s);
    }
    harness->step();
    EXPECT_FALSE(s->nextPageItem()->isVisible());
    // The focused arrow is now hidden, and ensure is the call that finds the focus a new place.
    focus::ensure(*s);
    // Tag 65 is the first box of the page with index 4, as four pages of 16 come before it.
    EXPECT_EQ(focus::focusedNode(s)->tag(), 16 * 4 + 1);
}

TEST_F(FocusRingTest, PressingAStageBoxOpensOnlyAnOpenStage)
{
    boot();
    auto* s = open<StageSelect>(ScreenId::StageSelect);
    focus::ensure(*s);
    focus::move(*s, Direction::Right); // stage 2, still shut on a fresh store
    // The press returns true because a focused button received it, even though the shut stage
    // starts nothing and no advertisement is asked for.
    EXPECT_TRUE(focus::press(*s));
    EXPECT_TRUE(host->ads.empty());
    focus::move(*s, Direction::Left);
    EXPECT_TRUE(focus::press(*s));
    EXPECT_EQ(host->ads.size(), 1u);
    // Going back to box 1 and pressing it both asks for the advertisement and records the chosen
    // stage.
    EXPECT_EQ(GameStatus::sharedInstance()->stage, 1);
}

} // namespace
} // namespace pilo::testing::screens
