/*
 * Checks the splash screen from boot to the menu: the sounds it preloads, the title's fade, the
 * defaults left in the settings store, the corner badge and the tablet picture. Each test boots a
 * fresh harness, shows the splash as the first scene and then reads node state, audio history or
 * stored settings. The host class has to be changed between boot and show, since boot installs a
 * new recording host and show builds the screen.
 */
#include "common/settings_keys.h"
#include "screen_fixture.h"
#include "screens/menu_screen.h"
#include "screens/splash.h"

#include <ostream>

namespace pilo::testing::screens {
namespace {

class SplashTest : public ScreenTest {};

TEST_F(SplashTest, PreloadsEverySoundInOrderBeforeAnythingPlays)
{
    boot();
    ASSERT_NE(show<Splash>(ScreenId::Splash), nullptr);
    const std::vector<std::string> expected = {
        "preload-music sound/gamebgm.mp3",       "preload-music sound/mainbgm.mp3",
        "preload-effect sound/readygo.wav",      "preload-effect sound/button_click.mp3",
        "preload-effect sound/button_click.wav", "preload-effect sound/move.wav",
        "preload-effect sound/move_01.wav",      "preload-effect sound/fall.mp3",
        "preload-effect sound/rotate_01.wav",    "preload-effect sound/upblock.wav",
        "preload-effect sound/comboclear.wav",   "preload-effect sound/lineclear.wav",
        "preload-effect sound/levelup.wav",      "preload-effect sound/failed.wav",
    };
    const auto& history = AudioEngine::instance().history();
    // Without this length check the iterator range below could run past the end of the history.
    // Later entries are allowed; only the opening stretch has to match.
    ASSERT_GE(history.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(history.begin(), history.begin() + long(expected.size())),
              expected);
}

TEST_F(SplashTest, FirstLaunchFadesTheTitleInAndReachesTheMenuWithDefaults)
{
    boot();
    auto* splash = show<Splash>(ScreenId::Splash);
    ASSERT_NE(splash, nullptr);
    Node* title = splash->designNode->getChildByTag(Splash::kTitleTag);
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->opacity(), 255);
    harness->stepSeconds(1.1f);
    EXPECT_EQ(title->opacity(), 255);

    // The swap starts 2 s after the fade-in began and itself takes 1.2 s.
    harness->stepSeconds(0.8f);
    // About 1.9 s have passed, just short of the 2 s mark, so the splash must still be the running
    // screen. The 90 frames that follow cover the rest of the delay and the swap.
    EXPECT_EQ(harness->screenAs<Splash>(), splash);
    ASSERT_NE(waitFor<MainMenu>(90), nullptr);

    // stored() closes the store before reading, so these are values that reached the disk. A key
    // that was not written gives -999, which keeps a missing entry from passing as 0.
    EXPECT_EQ(stored(keys::kPlayTimes), 1);
    EXPECT_EQ(stored(keys::kReviewed), 0);
    for (const char* key : {keys::kBgMusic, keys::kEffectSound, keys::kForecast, keys::kGesture}) {
        EXPECT_EQ(stored(key), 1) << key;
    }
    for (int s = 1; s <= keys::kStageCount; ++s) {
        EXPECT_EQ(stored(keys::stageGrade(s)), 0) << s;
        EXPECT_EQ(stored(keys::stageBest(s)), 0) << s;
    }
    const auto* status = GameStatus::sharedInstance();
    EXPECT_TRUE(status->bgMusicOn && status->effectSoundOn && status->forecastOn &&
                status->gestureOn);
    EXPECT_EQ(sounds("music sound/mainbgm.mp3 loop"), 1u);
}

struct BadgeCase {
    const char* hostClass;
    bool badge;
};

void PrintTo(const BadgeCase& c, std::ostream* os)
{
    *os << "'" << c.hostClass << "'";
}

class SplashBadgeTest : public ScreenTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(SplashBadgeTest, BadgeOnlyWithoutTheStoreMarkInTheHostClass)
{
    boot();
    host->hostClass = GetParam().hostClass;
    auto* splash = show<Splash>(ScreenId::Splash);
    ASSERT_NE(splash, nullptr);
    const Sprite* badge = nullptr;
    for (const auto& child : splash->visibleNode->children()) {
        auto* s = dynamic_cast<Sprite*>(child.get());
        // showsFile returns false for a null sprite, so children that are not sprites need no
        // check of their own.
        if (showsFile(s, splash->addImageSuffix("game_all.png"))) {
            badge = s;
        }
    }
    ASSERT_EQ(badge != nullptr, GetParam().badge);
    if (badge) {
        // Pinned to the top-right corner of what is on screen.
        const Size corner = splash->visibleNode->contentSize();
        EXPECT_EQ(badge->position(), Vec2(corner.width, corner.height));
        EXPECT_EQ(badge->anchorPoint(), Vec2(1, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(HostClasses, SplashBadgeTest,
                         ::testing::Values(BadgeCase{"org/pilo/PiloHost", true},
                                           BadgeCase{"org/pilo/PiloHost_G", false},
                                           BadgeCase{"", true}));

TEST_F(SplashTest, TabletShowsTheTabletPictureUnderItsOwnName)
{
    boot({768, 1024});
    auto* splash = show<Splash>(ScreenId::Splash);
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->geometry().isIpad);
    // The file name is used as it stands, without addImageSuffix, unlike the badge picture above.
    EXPECT_TRUE(showsFile(splash->bgSprite, "Default-ipad.png"));
}

} // namespace
} // namespace pilo::testing::screens
