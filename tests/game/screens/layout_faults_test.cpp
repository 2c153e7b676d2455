// Two places where one picture covered another: the large pad's turn button over the
// board's bottom rows, and the grass of the bottom bar over the buttons drawn behind it.
#include "common/settings_keys.h"
#include "engine/menu.h"
#include "layout_probe.h"
#include "play/play_layer.h"
#include "screen_fixture.h"

namespace pilo::testing::screens {
namespace {

bool overlaps(Rect a, Rect b)
{
    return a.size.width > 0 && b.size.width > 0 && a.minX() < b.maxX() && b.minX() < a.maxX() &&
           a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Where the pad's drawn pixels are: half of its lightest edge shading is left out.
constexpr int kDrawn = 64;

struct PadCase {
    Size window;
    bool roomBelowTheBoard; // the window is taller than the design area's shape
};

class PadPlace : public ScreenTest, public ::testing::WithParamInterface<PadCase> {
protected:
    PlayLayer* playWithThePad()
    {
        boot(GetParam().window);
        store().setIntegerForKey(keys::kJoystickType, 0);
        store().flush();
        auto* play = show<PlayLayer>(ScreenId::Play);
        harness->stepUntil(isPlaying, 6 * 60);
        return play;
    }
};

TEST_P(PadPlace, TheTurnButtonClearsTheBoardWhereTheWindowHasRoom)
{
    const auto [window, room] = GetParam();
    PlayLayer* play = playWithThePad();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->controls().pad().rotate && play->controls().pad().rotate->isVisible());
    const Rect board = worldBox(play->board().boardSprite());
    const Rect turn = opaqueBox(play->controls().pad().rotate, kDrawn);
    const Rect drop = opaqueBox(play->controls().pad().fall, kDrawn);
    for (Sprite* b : {play->controls().pad().left, play->controls().pad().right,
                      play->controls().pad().rotate, play->controls().pad().fall}) {
        const Rect r = opaqueBox(b, kDrawn);
        EXPECT_GE(r.minY(), 0) << "a pad button is cut by the window's bottom";
        EXPECT_GE(r.minX(), 0);
        EXPECT_LE(r.maxX(), window.width);
        if (room) {
            EXPECT_FALSE(overlaps(r, board))
                << "pad at " << r.minX() << "," << r.minY() << " " << r.size.width << "x"
                << r.size.height << " over the board from y " << board.minY();
        }
    }
    if (!room) {
        // As low as it goes: the drop button rests at the window's foot.
        EXPECT_LT(drop.minY(), 0.05f * window.height);
        EXPECT_LT(turn.minY(), board.minY());
    }
    // The pad keeps its shape: the turn button above the drop button, between the arrows.
    EXPECT_GT(turn.minY(), drop.maxY() - 1);
    EXPECT_LT(opaqueBox(play->controls().pad().left, kDrawn).maxX(), turn.maxX());
    EXPECT_GT(opaqueBox(play->controls().pad().right, kDrawn).minX(), turn.minX());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PadPlace,
                         ::testing::Values(PadCase{{480, 800}, true}, PadCase{{1080, 1920}, true},
                                           PadCase{{720, 1280}, true}, PadCase{{640, 1136}, true},
                                           PadCase{{1440, 3120}, true}, PadCase{{320, 480}, false},
                                           PadCase{{768, 1024}, false}, PadCase{{640, 960}, false}),
                         [](const auto& p) { return sizeName(p.param.window); });

// The pictures of the items of the menus under `root`, as they show now.
void menuPictures(Node* root, std::vector<Sprite*>& out)
{
    for (const auto& child : root->children()) {
        if (auto* toggle = dynamic_cast<MenuItemToggle*>(child.get())) {
            if (auto* item = dynamic_cast<MenuItemSprite*>(toggle->selectedItem())) {
                out.push_back(item->normalImage());
            }
        } else if (auto* item = dynamic_cast<MenuItemSprite*>(child.get())) {
            out.push_back(item->normalImage());
        } else {
            menuPictures(child.get(), out);
        }
    }
}

struct BarCase {
    const char* name;
    ScreenId id;
};

class BarOverButtons : public ScreenTest, public ::testing::WithParamInterface<Size> {};

TEST_P(BarOverButtons, TheGrassLeavesTheButtonsBehindItWhole)
{
    const Size window = GetParam();
    for (const BarCase& c :
         {BarCase{"options", ScreenId::Option}, BarCase{"help", ScreenId::Help},
          BarCase{"stages", ScreenId::StageSelect}, BarCase{"best", ScreenId::BestScores},
          BarCase{"keys", ScreenId::KeySettings}}) {
        SCOPED_TRACE(c.name);
        boot(window);
        setHostServices(std::make_unique<DesktopHost>()); // with the keys buttons
        host = nullptr;
        Screen* screen = show<Screen>(c.id);
        ASSERT_NE(screen, nullptr);
        Sprite* bar = screen->bottomBar();
        ASSERT_NE(bar, nullptr);
        // The design node draws the visible node, and the bar in it, over its children
        // of a lower z.
        std::vector<Sprite*> behind;
        for (const auto& child : screen->designNode->children()) {
            if (child->zOrder() < screen->visibleNode->zOrder()) {
                menuPictures(child.get(), behind);
            }
        }
        for (Sprite* button : behind) {
            int covered = 0;
            const auto points = opaquePoints(button, 128, 1);
            for (Vec2 p : points) {
                covered += alphaAt(bar, p) > 32;
            }
            EXPECT_EQ(covered, 0) << "of " << points.size() << " points of a button at "
                                  << worldBox(button).minX() << "," << worldBox(button).minY();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BarOverButtons,
                         ::testing::Values(Size{320, 480}, Size{768, 1024}, Size{480, 800},
                                           Size{1080, 1920}, Size{600, 800}, Size{640, 960},
                                           Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& p) { return sizeName(p.param); });

} // namespace
} // namespace pilo::testing::screens
