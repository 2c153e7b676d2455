/*
 * Drives the options page by taps and checks that its four switches agree in three places: the
 * toggle's picture, the shared game status and the store. One table describes the switches, and
 * the tests walk it or index it, so a row's number is the switch's identity throughout. The last
 * two tests follow the sound log, where the order of presses matters because each press changes
 * what the next one may play.
 */
#include "common/settings_keys.h"
#include "screen_fixture.h"
#include "screens/menu_screen.h"
#include "screens/options_screen.h"

namespace pilo::testing::screens {
namespace {

// Joins everything one switch touches, so a single test body can serve all four. Rows are used by
// number: 0 music, 1 effects, 2 forecast, 3 gesture.
struct Switch {
    const char* name;
    Vec2 at; // base units
    const char* key;
    // A pointer to the status field, so a test can set or read it through whichever row it is
    // given.
    bool GameStatus::*value;
    // A plain function: GCC 12's bounds sanitizer miscompiles member-function pointers
    // called straight out of an array.
    MenuItemToggle* (*toggle)(const OptionsScreen&);
};

const Switch kSwitches[] = {
    {"music",
     {105, 285},
     keys::kBgMusic,
     &GameStatus::bgMusicOn,
     [](const OptionsScreen& o) { return o.musicToggle(); }},
    {"effects",
     {232, 285},
     keys::kEffectSound,
     &GameStatus::effectSoundOn,
     [](const OptionsScreen& o) { return o.effectToggle(); }},
    {"forecast",
     {105, 157},
     keys::kForecast,
     &GameStatus::forecastOn,
     [](const OptionsScreen& o) { return o.forecastToggle(); }},
    {"gesture",
     {232, 157},
     keys::kGesture,
     &GameStatus::gestureOn,
     [](const OptionsScreen& o) { return o.gestureToggle(); }},
};

class OptionTest : public ScreenTest {
protected:
    OptionsScreen* showOptions() { return show<OptionsScreen>(ScreenId::Option); }
    // Taps the place in the table instead of calling the toggle, so a switch that is not where the
    // table says also fails.
    void press(const Switch& s) { harness->tapBase(s.at.x, s.at.y); }
};

class OptionStateTest : public OptionTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(OptionStateTest, TogglesShowTheStatusWithOnlyTheOffSwitchOnItsOffPicture)
{
    const size_t off = GetParam(); // 4: every switch on
    boot();
    auto* status = GameStatus::sharedInstance();
    // The status is set before the page is built, since the toggles are expected to open on the
    // picture that matches it.
    for (size_t i = 0; i < 4; ++i) {
        status->*kSwitches[i].value = i != off;
    }
    auto* screen = showOptions();
    ASSERT_NE(screen, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        MenuItemToggle* t = kSwitches[i].toggle(*screen);
        ASSERT_NE(t, nullptr) << kSwitches[i].name;
        EXPECT_EQ(t->selectedIndex(), i == off ? OptionsScreen::kOffIndex : OptionsScreen::kOnIndex)
            << kSwitches[i].name;
        EXPECT_EQ(t->position(), screen->base(kSwitches[i].at.x, kSwitches[i].at.y));
    }
}

INSTANTIATE_TEST_SUITE_P(OffSwitch, OptionStateTest, ::testing::Values(4u, 0u, 1u, 2u, 3u));

class OptionPressTest : public OptionTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(OptionPressTest, EachPressStoresAndFlipsTwoRestoreEverything)
{
    const Switch& s = kSwitches[GetParam()];
    boot();
    auto* status = GameStatus::sharedInstance();
    auto* screen = showOptions();
    ASSERT_NE(screen, nullptr);
    MenuItemToggle* toggle = s.toggle(*screen);
    ASSERT_NE(toggle, nullptr);

    // Nothing is set up here, so the test counts on every switch being on after boot: the first
    // press stores 0 and the second 1.
    press(s);
    EXPECT_EQ(stored(s.key), 0);
    EXPECT_FALSE(status->*s.value);
    EXPECT_EQ(toggle->selectedIndex(), OptionsScreen::kOffIndex);

    press(s);
    EXPECT_EQ(stored(s.key), 1);
    EXPECT_TRUE(status->*s.value);
    EXPECT_EQ(toggle->selectedIndex(), OptionsScreen::kOnIndex);

    // The others were left alone.
    for (const auto& other : kSwitches) {
        // s refers into the same table, so comparing addresses is enough to skip the pressed row.
        // The rest must still be missing from the store, which reads as -999.
        if (&other != &s) {
            EXPECT_EQ(stored(other.key), -999) << other.name;
            EXPECT_TRUE(status->*other.value) << other.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, OptionPressTest, ::testing::Values(0u, 1u, 2u, 3u));

TEST_F(OptionTest, MusicOffPausesOnRestartsOnceAndTheMenuLoopsItAgain)
{
    boot();
    ASSERT_NE(showOptions(), nullptr);
    // Forgets what was played up to here, so the counts below belong to the presses.
    AudioEngine::instance().clearHistory();
    press(kSwitches[0]);
    EXPECT_EQ(sounds("pause-music"), 1u);
    press(kSwitches[0]);
    // Turning music on plays the track once, without a loop; the loop only comes back with the
    // menu.
    EXPECT_EQ(sounds("music sound/mainbgm.mp3 once"), 1u);
    EXPECT_EQ(sounds("music sound/mainbgm.mp3 loop"), 0u);
    EXPECT_EQ(sounds("pause-music"), 1u);

    harness->tapBase(160, 60);
    ASSERT_NE(waitFor<MainMenu>(), nullptr);
    EXPECT_EQ(sounds("music sound/mainbgm.mp3 loop"), 1u);
}

TEST_F(OptionTest, TheClickIsHeardOnlyWhenTurningEffectsOff)
{
    boot();
    ASSERT_NE(showOptions(), nullptr);
    const std::string click = "effect sound/button_click.mp3";
    AudioEngine::instance().clearHistory();
    // Effects are still on when this press arrives, so it clicks although it turns them off.
    press(kSwitches[1]);
    EXPECT_EQ(sounds(click), 1u);

    AudioEngine::instance().clearHistory();
    press(kSwitches[0]); // music off, then on, with effects off: no clicks
    press(kSwitches[0]);
    EXPECT_EQ(sounds(click), 0u);
    EXPECT_EQ(sounds("music sound/mainbgm.mp3 once"), 1u);

    // The other way round: effects are off when the press arrives, so turning them on stays
    // silent.
    press(kSwitches[1]);
    EXPECT_EQ(sounds(click), 0u);
    EXPECT_TRUE(GameStatus::sharedInstance()->effectSoundOn);
    // The log was not cleared since effects went off, so a count of one means that this press
    // alone clicked.
    press(kSwitches[2]);
    EXPECT_EQ(sounds(click), 1u);
}

} // namespace
} // namespace pilo::testing::screens
