// The focus on the play screen's panels: only the panel's buttons, never the play
// controls they cover.
#include "../play/play_screen_fixture.h"
#include "common/focus_ring.h"

namespace pilo::testing {
namespace {

using PanelFocus = PlayScreen;

// Divides each entry's position by the screen's scale factors, so the tests can compare against
// base-unit literals at whatever size the fixture uses. The list keeps the order of
// focus::entriesOf, so an equality check also fixes the order in which the buttons are listed.
std::vector<Vec2> basePlaces(Screen& screen)
{
    std::vector<Vec2> places;
    for (const auto& e : focus::entriesOf(screen)) {
        const Vec2 p = e.node->position();
        places.push_back({p.x / screen.geometry().factorX, p.y / screen.geometry().factorY});
    }
    return places;
}

TEST_F(PanelFocus, PausePanelRunsResumeRetryQuitAndAPressResumes)
{
    PlayLayer* p = startPlay();
    p->panels().selPauseMenu();
    h.step();
    // The pause and hold buttons under the panel are not among them.
    EXPECT_EQ(basePlaces(*p), (std::vector<Vec2>{{160, 300}, {160, 240}, {160, 180}}));
    focus::ensure(*p);
    EXPECT_TRUE(focus::press(*p));
    EXPECT_FALSE(p->state().paused);
}

TEST_F(PanelFocus, NothingTakesTheFocusWhileTheEndBannerRuns)
{
    const struct {
        const char* what;
        bool action, cleared;
    } cases[] = {{"game over", false, false},
                 {"level up", false, true},
                 {"stage cleared", true, true},
                 {"stage failed", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLayer* p = c.action ? startStage(3, 60) : startPlay();
        if (c.cleared) {
            st().playing = false;
            p->levelClear();
        } else {
            p->gameOver();
        }
        h.step(3);
        // With a popup already up, an empty focus list would say nothing about the banner, so the
        // test stops here if the banner has given way to the panel.
        ASSERT_EQ(p->panels().popupLayer(), nullptr);
        EXPECT_TRUE(focus::entriesOf(*p).empty());
        focus::ensure(*p);
        EXPECT_EQ(focus::focusedNode(p), nullptr);
        // Each round starts its own play screen. The reset and the cleared actionMode keep one
        // case's screen and mode from leaking into the next.
        Director::instance().reset();
        status->actionMode = false;
    }
}

TEST_F(PanelFocus, ClassicResultRunsLeftToRight)
{
    PlayLayer* p = startPlay();
    p->gameOver();
    ASSERT_TRUE(h.stepUntil([&] { return p->panels().popupLayer() != nullptr; }));
    EXPECT_EQ(basePlaces(*p), (std::vector<Vec2>{{134, 85}, {186, 85}}));
}

} // namespace
} // namespace pilo::testing
