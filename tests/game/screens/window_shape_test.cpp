// Desktop windows at least as wide as they are high: every screen is drawn across the
// whole window, nothing of it hangs off the window or is cut by its edge, the play field
// and the menu's corner pair stay by the design area in the middle. Portrait windows and
// other hosts keep the portrait layout.
#include "common/running_screen.h"
#include "layout_probe.h"
#include "play/play_layer.h"
#include "screen_fixture.h"
#include "screens/menu_screen.h"
#include "screens/splash.h"
#include "screens/stage_select.h"

#include <filesystem>
#include <ostream>
#include <set>

namespace pilo::testing::screens {
namespace {

// The textures loaded from the wide windows' pictures ("..._wide...") so far.
std::set<const Texture*> wideTextures()
{
    std::set<const Texture*> out;
    // Textures are looked up by bare file name, and files with no cached texture are skipped. The
    // set reflects the moment of the call, so take it after the screen under test has been opened.
    for (const auto& e : std::filesystem::directory_iterator(GameHarness::assetRoot())) {
        const std::string name = e.path().filename().string();
        if (name.find("_wide") != std::string::npos) {
            if (const Texture* t = TextureCache::instance().textureForKey(name)) {
                out.insert(t);
            }
        }
    }
    return out;
}

// The sun rises over the top edge on every screen, as at 320 x 480.
bool isTheSun(const Screen& screen, const Sprite* s)
{
    return s->texture() ==
           TextureCache::instance().textureForKey(screen.addImageSuffix("home_sun.png"));
}

// The classic and action entries share ScreenId::Play and differ only in the flag, which open()
// copies into GameStatus.
struct ScreenCase {
    const char* name;
    ScreenId id;
    bool action = false; // the play screen in action mode
};

const ScreenCase kScreens[] = {
    {"splash", ScreenId::Splash},   {"menu", ScreenId::Menu},    {"stages", ScreenId::StageSelect},
    {"options", ScreenId::Option},  {"help", ScreenId::Help},    {"keys", ScreenId::KeySettings},
    {"best", ScreenId::BestScores}, {"classic", ScreenId::Play}, {"action", ScreenId::Play, true},
};

class WindowShape : public ScreenTest {
protected:
    // Boots a fresh game for each call, so nodes and textures from an earlier call must not be
    // used afterwards. The window size, host and game mode are all in place before the screen is
    // built.
    Screen* open(Size window, const ScreenCase& c, bool desktop = true)
    {
        boot(window);
        if (desktop) {
            setHostServices(std::make_unique<DesktopHost>());
            // boot() pointed this at the recording host that has just been replaced. Tests that
            // open a desktop window therefore cannot use host.
            host = nullptr;
        }
        // The mode and stage go in after boot and before show, so that the play screen starts with
        // them.
        GameStatus::sharedInstance()->actionMode = c.action;
        GameStatus::sharedInstance()->stage = 1;
        Screen* screen = show<Screen>(c.id);
        if (dynamic_cast<PlayLayer*>(screen)) {
            // The opening's pictures drop in from above the window; play starts after them.
            harness->stepUntil(isPlaying, 6 * 60);
            EXPECT_TRUE(isPlaying());
        }
        return screen;
    }

    static bool covers(Rect box, Size window)
    {
        // The half point of slack in this and the next two checks absorbs rounding. In a window
        // 1280 wide, a box from 0.4 to 1279.6 passes as covering the width and as lying inside it.
        return box.minX() <= 0.5f && box.minY() <= 0.5f && box.maxX() >= window.width - 0.5f &&
               box.maxY() >= window.height - 0.5f;
    }
    static bool inside(Rect box, Size window)
    {
        return box.minX() >= -0.5f && box.minY() >= -0.5f && box.maxX() <= window.width + 0.5f &&
               box.maxY() <= window.height + 0.5f;
    }
    static bool outside(Rect box, Size window)
    {
        // One side beyond the window is enough. A box that merely touches an edge, or overlaps it
        // by up to half a point, still counts as outside.
        return box.maxX() <= 0.5f || box.minX() >= window.width - 0.5f || box.maxY() <= 0.5f ||
               box.minY() >= window.height - 0.5f;
    }
    // Pictures the size of a panel or more are the screen's backdrops and lights, drawn
    // to bleed past the window; the rest must show whole.
    static bool isBackdrop(Rect box, Size window)
    {
        // One large dimension is enough: at 1280 x 720 a picture 640 wide or 360 high is exempt
        // from the edge check, however small its other side is.
        return box.size.width >= window.width / 2 || box.size.height >= window.height / 2;
    }
    static bool onOtherStagePage(const Node* node, const Screen* screen)
    {
        const auto* stages = dynamic_cast<const StageSelect*>(screen);
        if (!stages) {
            return false;
        }
        for (int page = 0; page < StageSelect::kPageCount; ++page) {
            const Node* layer = stages->pageLayer(page);
            // Climbs from the node towards the root until it meets a page layer, then compares
            // that page with the current one. Page layers that are null are skipped, and a node
            // under no page, such as an arrow, gives false and is checked like any other picture.
            for (const Node* n = node; layer && n; n = n->parent()) {
                if (n == layer) {
                    return page != stages->currentPage();
                }
            }
        }
        return false;
    }
};

class WideWindow : public WindowShape, public ::testing::WithParamInterface<Size> {};

TEST_P(WideWindow, EveryScreenIsDrawnAcrossTheWindowAndWholeInsideIt)
{
    const Size window = GetParam();
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        Screen* screen = open(window, c);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->isWideLayout);
        ASSERT_NE(screen->bgSprite, nullptr);
        // Compared by texture and not by name, after open() has loaded the screen's pictures.
        EXPECT_TRUE(wideTextures().count(screen->bgSprite->texture()))
            << "the wide picture, not the portrait one";
        EXPECT_TRUE(covers(worldBox(screen->bgSprite), window));
        // Not every screen has a bottom bar. Where there is one, it must span the window and rest
        // on its lower edge.
        if (Sprite* bar = screen->bottomBar()) {
            const Rect b = worldBox(bar);
            EXPECT_LE(b.minX(), 0.5f);
            EXPECT_GE(b.maxX(), window.width - 0.5f);
            EXPECT_NEAR(b.minY(), 0, 0.5f);
        }
        for (Sprite* s : shownPictures(screen)) {
            const Rect box = worldBox(s);
            // This exemption comes first, so a large picture on a stage page beside the current
            // one is not checked at all.
            if (isBackdrop(box, window) || isTheSun(*screen, s)) {
                continue;
            }
            if (onOtherStagePage(s, screen)) {
                EXPECT_TRUE(outside(box, window)) << "a page beside the current one shows";
            } else {
                // The box is printed in window points, which is usually enough to tell which
                // picture is cut.
                EXPECT_TRUE(inside(box, window))
                    << "a picture at " << box.minX() << "," << box.minY() << " " << box.size.width
                    << "x" << box.size.height << " is cut by the window";
            }
        }
        if (auto* play = dynamic_cast<PlayLayer*>(screen)) {
            const Rect board = worldBox(play->board().boardSprite());
            EXPECT_NEAR(board.minX() + board.size.width / 2, window.width / 2, 0.5f);
        }
        if (screen->designNode) {
            const Rect design = worldBox(screen->designNode);
            // The design area fills the window's height and is centred across it, leaving any
            // spare width at both sides.
            EXPECT_NEAR(design.minX() + design.size.width / 2, window.width / 2, 0.5f);
            EXPECT_NEAR(design.size.height, window.height, 0.5f);
            Node* corner = screen->visibleNode->getChildByTag(MainMenu::kCornerGroupTag);
            // Screens without the corner group loop over an empty list, so the check applies only
            // where the pair exists.
            for (const auto& item : corner ? corner->children() : std::vector<Ref<Node>>{}) {
                const Rect b = worldBox(item.get());
                EXPECT_GE(b.minX(), design.minX()) << "the corner pair stays by the design area";
                EXPECT_LE(b.maxX(), design.maxX());
            }
        }
    }
}

TEST_P(WideWindow, PanelsDimTheWholeWindow)
{
    const Size window = GetParam();
    auto* play = dynamic_cast<PlayLayer*>(open(window, {"classic", ScreenId::Play}));
    ASSERT_NE(play, nullptr);
    play->panels().selPauseMenu();
    harness->step();
    ASSERT_TRUE(play->panels().popupLayer());
    ASSERT_FALSE(play->panels().popupLayer()->children().empty());
    // The dimmer is taken to be the popup's first child, so a node added before it would make this
    // test fail.
    auto* dimmer = dynamic_cast<Sprite*>(play->panels().popupLayer()->children().front().get());
    ASSERT_NE(dimmer, nullptr);
    EXPECT_TRUE(covers(worldBox(dimmer), window));
    // The pause panel is closed first, so the popup examined next is the result panel's and not
    // this one.
    play->panels().selDoResume();
    harness->step();

    play->panels().displayClassicResult();
    harness->step();
    ASSERT_TRUE(play->panels().popupLayer());
    bool covered = false;
    for (Sprite* s : shownPictures(play->panels().popupLayer())) {
        // Here the backdrop may be any shown picture of the panel, unlike the pause dimmer, which
        // is looked up by position.
        covered = covered || covers(worldBox(s), window);
    }
    EXPECT_TRUE(covered) << "the result backdrop covers the window";
}

// 700 x 700 is the boundary case: a window exactly as wide as it is high already gets the wide
// layout.
INSTANTIATE_TEST_SUITE_P(Sizes, WideWindow,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{1024, 768},
                                           Size{700, 700}, Size{2560, 1080}, Size{800, 600}),
                         [](const auto& p) { return sizeName(p.param); });

// Portrait windows on the desktop, and every window elsewhere, keep the portrait layout.
struct PortraitCase {
    Size window;
    bool desktop;
};

class PortraitWindow : public WindowShape, public ::testing::WithParamInterface<PortraitCase> {};

TEST_P(PortraitWindow, KeepsThePortraitPicturesAndCorners)
{
    // Copied out by structured binding; desktop decides whether open() swaps in the DesktopHost or
    // keeps the recording one.
    const auto [window, desktop] = GetParam();
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        Screen* screen = open(window, c, desktop);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->isWideLayout);
        // Taken anew for each screen, because open() boots the game again.
        const auto wide = wideTextures();
        for (Sprite* s : shownPictures(screen)) {
            EXPECT_FALSE(wide.count(s->texture())) << "a wide picture shows";
        }
        if (Sprite* bar = screen->bottomBar()) {
            // These are exact comparisons, with no slack: in the portrait layout the bar and the
            // corner group must sit at the origin itself.
            EXPECT_EQ(bar->anchorPoint(), Vec2(0, 0));
            EXPECT_EQ(bar->position(), Vec2(0, 0));
        }
        if (Node* corner = screen->visibleNode->getChildByTag(MainMenu::kCornerGroupTag)) {
            EXPECT_EQ(corner->position(), Vec2(0, 0));
        }
    }
}

// 900 x 1000 is close to square and still portrait. The last two cases use sizes that are wide on
// the desktop, to show that the shape alone does not turn the layout on another host.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PortraitWindow,
    ::testing::Values(PortraitCase{{320, 480}, true}, PortraitCase{{480, 800}, true},
                      PortraitCase{{768, 1024}, true}, PortraitCase{{1080, 1920}, true},
                      PortraitCase{{900, 1000}, true}, PortraitCase{{1280, 720}, false},
                      PortraitCase{{700, 700}, false}),
    [](const auto& p) {
        return sizeName(p.param.window) + (p.param.desktop ? "" : "_not_desktop");
    });

TEST_F(WindowShape, AResizeTurnsTheLayoutBothWays)
{
    const Size portrait{480, 800}, wide{1280, 720};
    auto* menu = dynamic_cast<MainMenu*>(open(portrait, {"menu", ScreenId::Menu}));
    ASSERT_NE(menu, nullptr);
    // Kept to check that the way back ends at the very same texture. The corner node is held for
    // the same reason: the resize has to move the existing nodes, not build new ones.
    Texture* portraitBg = menu->bgSprite->texture();
    Node* corner = menu->visibleNode->getChildByTag(MainMenu::kCornerGroupTag);
    ASSERT_NE(corner, nullptr);

    Director::instance().setWindowSize(wide, wide);
    // The Director has to know the new size before the screens are refitted to it, and the step
    // lets a frame pass before anything is measured.
    refitScreensToWindow();
    harness->step();
    EXPECT_TRUE(menu->isWideLayout);
    EXPECT_NE(menu->bgSprite->texture(), portraitBg);
    EXPECT_TRUE(covers(worldBox(menu->bgSprite), wide));
    EXPECT_GE(worldBox(corner->children().front().get()).minX(), worldBox(menu->designNode).minX());
    EXPECT_GE(worldBox(menu->bottomBar()).maxX(), wide.width - 0.5f);

    Director::instance().setWindowSize(portrait, portrait);
    refitScreensToWindow();
    harness->step();
    // Back in portrait, the positions must return to exactly zero, so nothing of the wide layout's
    // shifts may remain.
    EXPECT_FALSE(menu->isWideLayout);
    EXPECT_EQ(menu->bgSprite->texture(), portraitBg);
    EXPECT_EQ(corner->position(), Vec2(0, 0));
    EXPECT_EQ(menu->bottomBar()->position(), Vec2(0, 0));
}

// In the window's top-right corner, or the design area's in a wide window.
TEST_F(WindowShape, TheSplashBadgeFollowsItsCorner)
{
    auto* splash = dynamic_cast<Splash*>(open({480, 800}, {"splash", ScreenId::Splash}));
    ASSERT_NE(splash, nullptr);
    // One splash goes through all the sizes in turn, from portrait to wide, across two wide shapes
    // and back to portrait, so a corner left over from the previous size would show.
    for (Size window : {Size{1280, 720}, Size{700, 700}, Size{480, 800}, Size{1080, 1920}}) {
        SCOPED_TRACE(sizeName(window));
        Director::instance().setWindowSize(window, window);
        refitScreensToWindow();
        harness->step();
        const Rect corner = splash->isWideLayout ? worldBox(splash->designNode)
                                                 : Rect{0, 0, window.width, window.height};
        int badges = 0;
        for (Sprite* s : shownPictures(splash)) {
            // The badge is recognised by its top-right anchor. The count afterwards makes sure
            // that exactly one picture matched, since with none the corner checks would be skipped
            // unnoticed.
            if (s->anchorPoint() == Vec2(1, 1)) {
                ++badges;
                const Rect b = worldBox(s);
                EXPECT_NEAR(b.maxX(), corner.maxX(), 0.5f);
                EXPECT_NEAR(b.maxY(), corner.maxY(), 0.5f);
            }
        }
        EXPECT_EQ(badges, 1);
    }
}

TEST_F(WindowShape, StagePagesTurnFromOffTheWindow)
{
    const Size window{1280, 720};
    auto* stages = dynamic_cast<StageSelect*>(open(window, {"stages", ScreenId::StageSelect}));
    ASSERT_NE(stages, nullptr);
    const auto pageBox = [&](int page) {
        // The first child stands for its whole page, so each page needs at least one child.
        return worldBox(stages->pageLayer(page)->children().front().get());
    };
    EXPECT_TRUE(inside(pageBox(0), window));
    // A wide window has room beside the design area, so the next page must wait beyond the
    // window's edge and not just beyond that area's.
    EXPECT_TRUE(outside(pageBox(1), window));
    stages->moveToNextPage();
    harness->stepSeconds(0.5f);
    EXPECT_TRUE(outside(pageBox(0), window));
    EXPECT_TRUE(inside(pageBox(1), window));
    // A portrait window shows the current page and none beside it.
    Director::instance().setWindowSize({480, 800}, {480, 800});
    refitScreensToWindow();
    harness->step();
    // The resize must keep page 1 current: it moves into the narrower window while page 2 stays
    // out of sight.
    EXPECT_TRUE(inside(pageBox(1), {480, 800}));
    EXPECT_TRUE(outside(pageBox(2), {480, 800}));
}

} // namespace
} // namespace pilo::testing::screens
