// Coming back to the menu leaves the caches holding what the menu shows, whatever the
// screen before it loaded, so a long session's memory does not follow its last screen.
#include "common/screen.h"
#include "common/screen_registry.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/texture.h"
#include "harness/game_harness.h"
#include "screens/menu_screen.h"
#include "screens/screen_routes.h"
#include "screens/stage_select.h"

#include <gtest/gtest.h>

namespace pilo::testing {
namespace {

struct Counts {
    int nodes;
    int textures;
    size_t frames;
    size_t cached;
    bool operator==(const Counts&) const = default;
};

Counts counts()
{
    return {Node::liveCount(), Texture::liveCount(), SpriteFrameCache::instance().count(),
            TextureCache::instance().count()};
}

TEST(MenuReturn, CountsComeBackToTheFirstMenusAfterEveryRoute)
{
    GameHarness h;
    registerAllScreens();
    Director::instance().runWithScene(buildScreen(ScreenId::Menu));
    h.step(10);
    ASSERT_NE(h.screenAs<MainMenu>(), nullptr);
    const Counts first = counts();

    // Each screen loads its own pictures and sheets; the stage select alone brings
    // two sheets of frames.
    for (void (Router::*route)() : {&Router::goAction, &Router::goOption, &Router::goHelp}) {
        (h.screen()->router().*route)();
        ASSERT_TRUE(h.stepUntil(
            [&] {
                return h.screenAs<MainMenu>() == nullptr &&
                       !Director::instance().isTransitionRunning();
            },
            300));
        h.step(30);
        if (route == &Router::goAction) {
            EXPECT_GT(SpriteFrameCache::instance().count(), first.frames);
        }
        h.screen()->router().goMenu();
        ASSERT_TRUE(h.stepUntil(
            [&] {
                return h.screenAs<MainMenu>() != nullptr &&
                       !Director::instance().isTransitionRunning();
            },
            300));
        h.step(10);
        EXPECT_EQ(counts(), first)
            << "nodes " << counts().nodes << ", textures " << counts().textures << ", frames "
            << counts().frames << ", cached " << counts().cached;
    }
}

} // namespace
} // namespace pilo::testing
