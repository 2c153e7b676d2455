/*
 * Builds the main menu in a booted harness and checks what that does to the store, the shared game
 * status and the sound log, then where the buttons sit, what they show and where they lead. Stored
 * values are written after boot and before the menu is shown, because the menu counts the play and
 * seeds its defaults while it is built. Buttons are reached by group tag and child order, so an
 * index in a test is a place in its group. Routes and fades take several frames, so tests step the
 * harness before they look at the screen that follows.
 */
#include "common/settings_keys.h"
#include "engine/menu.h"
#include "engine/resources/file_utils.h"
#include "play/play_layer.h"
#include "screen_fixture.h"
#include "screens/help_screen.h"
#include "screens/menu_screen.h"
#include "screens/options_screen.h"
#include "screens/stage_select.h"

#include <algorithm>
#include <array>
#include <limits>
#include <ostream>

namespace pilo::testing::screens {
namespace {

// The switches a first run turns on together. Tests write one value to all four and expect one
// value back, so their order does not matter.
constexpr std::array<const char*, 4> kSwitchKeys = {keys::kBgMusic, keys::kEffectSound,
                                                    keys::kForecast, keys::kGesture};

class MenuTest : public ScreenTest {
protected:
    MainMenu* showMenu() { return show<MainMenu>(ScreenId::Menu); }

    // Takes the direct children that are sprite items, in child order. A null parent or a missing
    // group gives an empty list, so callers check the size or use at() before relying on an index.
    static std::vector<MenuItemSprite*> group(const Node* parent, int tag)
    {
        std::vector<MenuItemSprite*> items;
        if (Node* g = parent ? parent->getChildByTag(tag) : nullptr) {
            for (const auto& c : g->children()) {
                if (auto* i = dynamic_cast<MenuItemSprite*>(c.get())) {
                    items.push_back(i);
                }
            }
        }
        return items;
    }
    static std::vector<MenuItemSprite*> largeButtons(const MainMenu* m)
    {
        return group(m->designNode, MainMenu::kMainGroupTag);
    }
    // These hang under the visible node, while the large buttons hang under the design node;
    // looking under the wrong parent would give an empty list.
    static std::vector<MenuItemSprite*> cornerButtons(const MainMenu* m)
    {
        return group(m->visibleNode, MainMenu::kCornerGroupTag);
    }
};

// A host the player can close, as the desktop program.
class ClosingHost : public RecordingHost {
public:
    // The counter belongs to the test, so it can be read after the host has been handed over. It
    // has to outlive the host, which keeps a reference to it.
    explicit ClosingHost(int& quits) : quits_(quits) {}
    bool canQuit() const override { return true; }
    void quit() override { ++quits_; }

private:
    int& quits_;
};

TEST_F(MenuTest, BackAsksToQuitAndASecondPressSoonAfterQuits)
{
    const std::string hint = FileUtils::instance().fullPathForFilename("hint_quit_en.png");
    // True when some sprite under the menu uses the cached hint texture; a hint that was never
    // loaded counts as not shown. The menu is a parameter because the test ends with a second one.
    const auto hintShown = [&](MainMenu* m) {
        const Texture* t = TextureCache::instance().textureForKey(hint);
        std::vector<Node*> all;
        collectNodes(m, all);
        return t && std::any_of(all.begin(), all.end(), [&](Node* n) {
                   auto* s = dynamic_cast<Sprite*>(n);
                   return s && s->texture() == t;
               });
    };
    boot();
    int quits = 0;
    setHostServices(std::make_unique<ClosingHost>(quits));
    host = nullptr;
    MainMenu* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    menu->askToQuit();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(hintShown(menu));
    harness->stepSeconds(2.2f); // too late: the hint is gone and the next press asks again
    EXPECT_FALSE(hintShown(menu));
    menu->askToQuit();
    EXPECT_EQ(quits, 0);
    // Half a second after the hint still counts as soon, while 2.2 seconds did not, so the test
    // leaves the exact limit open between the two.
    harness->stepSeconds(0.5f);
    menu->askToQuit();
    EXPECT_EQ(quits, 1);

    // A host that keeps its own way out (a phone's Back) is never asked, nor is the player.
    setHostServices(std::make_unique<RecordingHost>());
    MainMenu* plain = showMenu();
    plain->askToQuit();
    plain->askToQuit();
    EXPECT_FALSE(hintShown(plain));
}

TEST_F(MenuTest, EveryBuildCountsOnePlayAndKeepsExistingStageKeys)
{
    boot();
    // A counter above 0 marks a player who has been here before, so this menu may only add one: 6
    // becomes 7.
    store().setIntegerForKey(keys::kPlayTimes, 6);
    store().setIntegerForKey(keys::stageGrade(1), 2);
    store().setIntegerForKey(keys::stageBest(1), 41);
    store().flush();
    ASSERT_NE(showMenu(), nullptr);
    EXPECT_EQ(stored(keys::kPlayTimes), 7);
    EXPECT_EQ(MainMenu::playingTimes(), 7);
    EXPECT_EQ(stored(keys::stageGrade(1)), 2);
    EXPECT_EQ(stored(keys::stageBest(1)), 41);
    // A key that is not in the store reads as -999, so this shows that the menu did not create it.
    EXPECT_EQ(stored(keys::stageGrade(2)), -999) << "stage keys are only seeded once";
    EXPECT_EQ(stored(keys::kReviewed), -999) << "first-run keys only while the counter is 0";
}

TEST_F(MenuTest, ThePlayCounterStopsAtTheTopOfItsRange)
{
    // One more than this overflows an int, so the counter has to stay put. From kTop - 1 the first
    // menu reaches kTop and the second leaves it there; from kTop neither moves it.
    constexpr int kTop = std::numeric_limits<int>::max();
    for (const int counter : {kTop - 1, kTop}) {
        boot();
        store().setIntegerForKey(keys::kPlayTimes, counter);
        // Switched off beforehand, so that a menu which took the counter for a first run would
        // show up by turning them on again.
        for (const char* key : kSwitchKeys) {
            store().setIntegerForKey(key, 0);
        }
        store().flush();
        // The second menu starts from the top the first one reached.
        for (int build = 0; build < 2; ++build) {
            ASSERT_NE(showMenu(), nullptr);
            EXPECT_EQ(stored(keys::kPlayTimes), kTop) << counter << ", menu " << build;
            EXPECT_EQ(MainMenu::playingTimes(), kTop) << counter << ", menu " << build;
        }
        for (const char* key : kSwitchKeys) {
            EXPECT_EQ(stored(key), 0) << key << " keeps the player's choice";
        }
    }
}

struct StoredSwitches {
    int counter;
    int switches;
    int expectedSwitches; // after the menu
};

// GoogleTest finds this through the type's namespace and uses it to name the case in its output,
// where it would otherwise print raw bytes.
void PrintTo(const StoredSwitches& c, std::ostream* os)
{
    *os << "counter " << c.counter << ", switches " << c.switches;
}

class MenuSwitchTest : public MenuTest, public ::testing::WithParamInterface<StoredSwitches> {};

TEST_P(MenuSwitchTest, FirstRunDefaultsOnlyWhileTheCounterReadsZero)
{
    const auto c = GetParam();
    boot();
    store().setIntegerForKey(keys::kPlayTimes, c.counter);
    for (const char* key : kSwitchKeys) {
        store().setIntegerForKey(key, c.switches);
    }
    store().flush();
    auto* status = GameStatus::sharedInstance();
    // The status starts as the opposite of what is expected, so the checks below pass only if the
    // menu itself set each field.
    status->bgMusicOn = status->effectSoundOn = status->forecastOn = status->gestureOn =
        c.expectedSwitches == 0;

    ASSERT_NE(showMenu(), nullptr);
    EXPECT_EQ(stored(keys::kPlayTimes), c.counter + 1);
    for (const char* key : kSwitchKeys) {
        EXPECT_EQ(stored(key), c.expectedSwitches) << key;
    }
    const bool on = c.expectedSwitches != 0;
    EXPECT_EQ(status->bgMusicOn, on);
    EXPECT_EQ(status->effectSoundOn, on);
    EXPECT_EQ(status->forecastOn, on);
    EXPECT_EQ(status->gestureOn, on);
    EXPECT_EQ(gameStatusCode(*status), 2); // no game on the menu
    // The entry starts the menu music only under the music switch.
    EXPECT_EQ(sounds("music sound/mainbgm.mp3 loop"), on ? 1u : 0u);
    // One menu gives one count here, on a first run and on a later one alike.
    EXPECT_EQ(host->news, 1);
}

// With counter 0 the switches end up on whatever was stored, so {0, 0, 1} turns stored zeros into
// ones. With counter 3 the stored choice stands, off as well as on.
INSTANTIATE_TEST_SUITE_P(Stores, MenuSwitchTest,
                         ::testing::Values(StoredSwitches{0, 0, 1}, StoredSwitches{0, 1, 1},
                                           StoredSwitches{3, 0, 0}, StoredSwitches{3, 1, 1}));

// The heights are in base units and go through the menu's own base(), so the same kind of number
// serves every window size.
struct ScreenShape {
    Size window;
    bool tall;
    std::array<float, 4> ys; // classic, action, high score, more games
};

void PrintTo(const ScreenShape& c, std::ostream* os)
{
    *os << c.window.width << "x" << c.window.height;
}

class MenuShapeTest : public MenuTest, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(MenuShapeTest, TallScreensPullTheLowerButtonsDown)
{
    const auto c = GetParam();
    boot(c.window);
    auto* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    // Checked before the positions, so that a window which falls into the other shape fails here
    // and not as four wrong heights.
    ASSERT_EQ(menu->geometry().isTallScreen, c.tall);
    const auto large = largeButtons(menu);
    ASSERT_EQ(large.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(large[i]->position(), menu->base(160, c.ys[i])) << i;
    }
    const auto corner = cornerButtons(menu);
    ASSERT_EQ(corner.size(), 2u);
    // The corner buttons keep their place in both shapes; only the large ones move.
    EXPECT_EQ(corner[0]->position(), menu->base(33, 70));
    EXPECT_EQ(corner[1]->position(), menu->base(73, 70));
}

// The top button stays at 280 in both. The gap below each button is 54 on the first window and 60
// on the tall one, so the fourth button ends at 118 or at 100, 18 units lower.
INSTANTIATE_TEST_SUITE_P(Windows, MenuShapeTest,
                         ::testing::Values(ScreenShape{{320, 480}, false, {280, 226, 172, 118}},
                                           ScreenShape{{640, 1136}, true, {280, 220, 160, 100}}));

class MenuLanguageTest : public MenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuLanguageTest, KoreanPicturesOnlyOnTheFourLargeButtons)
{
    const std::string language = GetParam();
    boot({320, 480}, language);
    auto* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    // Only "ko" gets a suffix, so "ja" expects the same pictures as "en". The suffix comes after
    // the pressed mark, as in home_classic_on_kr.png.
    const std::string kr = language == "ko" ? "_kr" : "";
    const char* names[] = {"home_classic", "home_action", "home_high", "home_moregame"};
    const auto large = largeButtons(menu);
    ASSERT_EQ(large.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(showsFile(large[i]->normalImage(), std::string(names[i]) + kr + ".png"))
            << names[i];
        EXPECT_TRUE(
            showsFile(large[i]->selectedImage(), std::string(names[i]) + "_on" + kr + ".png"))
            << names[i];
    }
    const auto corner = cornerButtons(menu);
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_TRUE(showsFile(corner[0]->normalImage(), "home_help.png"));
    EXPECT_TRUE(showsFile(corner[1]->normalImage(), "home_option.png"));
    EXPECT_FALSE(showsFile(corner[0]->normalImage(), "home_help_kr.png"));
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuLanguageTest, ::testing::Values("en", "ko", "ja"));

struct RouteCase {
    size_t button; // index in the large group, or 100 + index in the corner group
    ScreenId target;
};

void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << "screen " << int(c.target);
}

class MenuRouteTest : public MenuTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(MenuRouteTest, TwoQuickPressesTakeTheRouteOnce)
{
    const auto c = GetParam();
    boot();
    int builds = 0;
    // Replaces the target's builder with one that counts and then builds the real screen. The id
    // is captured by value because the builder runs after this statement is done.
    registerScreen(c.target, [&builds, id = c.target] {
        ++builds;
        switch (id) {
        case ScreenId::StageSelect:
            return StageSelect::scene();
        case ScreenId::Help:
            return Help::scene();
        default:
            return OptionsScreen::scene();
        }
    });
    auto* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    const auto items = c.button >= 100 ? cornerButtons(menu) : largeButtons(menu);
    // A button of 101 picks the corner group and, by 101 % 100, its second item; a button of 1
    // picks the second large one.
    const Node* button = items.at(c.button % 100);
    // Drops what building the menu played, so only the presses are counted.
    AudioEngine::instance().clearHistory();

    tapNode(button);
    // The first press takes the router, and that is what turns the second one away: no second
    // build and no second click.
    EXPECT_FALSE(menu->router().isAvailable());
    tapNode(button);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(sounds("effect sound/button_click.mp3"), 1u);
    harness->stepSeconds(2.0f);
    EXPECT_EQ(builds, 1);
    EXPECT_NE(harness->screen(), nullptr);
    EXPECT_EQ(harness->screenAs<MainMenu>(), nullptr);
}

// Classic and high score have tests of their own, because they turn to the host first instead of
// taking a route.
INSTANTIATE_TEST_SUITE_P(Routes, MenuRouteTest,
                         ::testing::Values(RouteCase{1, ScreenId::StageSelect},
                                           RouteCase{100, ScreenId::Help},
                                           RouteCase{101, ScreenId::Option}));

TEST_F(MenuTest, ClassicAsksTheHostEachPressAndPlaysOnlyOnItsAnswer)
{
    boot();
    auto* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    const Node* classic = largeButtons(menu).at(0);
    tapNode(classic);
    tapNode(classic);
    ASSERT_EQ(host->ads.size(), 2u) << "no route is taken, so the button stays live";
    EXPECT_TRUE(menu->router().isAvailable());
    harness->stepSeconds(1.0f);
    EXPECT_EQ(harness->screenAs<MainMenu>(), menu);

    // Both presses left a callback with the host and nothing moved in the meantime. Answering the
    // first one is enough to start the game.
    EXPECT_TRUE(runPendingCallback(host->ads[0]));
    harness->stepUntil([] {
        Scene* s = Director::instance().runningScene();
        return s && dynamic_cast<PlayLayer*>(s->getChildByTag(PlayLayer::kSceneTag)) != nullptr;
    });
    Scene* running = Director::instance().runningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<PlayLayer*>(running->getChildByTag(PlayLayer::kSceneTag)), nullptr);
    EXPECT_FALSE(GameStatus::sharedInstance()->actionMode);
}

TEST_F(MenuTest, HighScoreOpensTheHostBoardAndStays)
{
    boot();
    auto* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    tapNode(largeButtons(menu).at(2));
    // Comparing the whole list also proves that a single request was made.
    EXPECT_EQ(host->rankings, std::vector<int>{0});
    harness->stepSeconds(1.5f);
    EXPECT_EQ(harness->screenAs<MainMenu>(), menu);
}

TEST_F(MenuTest, DecorationsKeepMoving)
{
    boot();
    auto* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<Node*> nodes;
    collectNodes(menu->designNode, nodes);
    std::vector<Node*> moving;
    // Running actions pick out the decorations, so the test needs no names or tags for them.
    for (Node* n : nodes) {
        if (n->numberOfRunningActions() > 0) {
            moving.push_back(n);
        }
    }
    // Title light, sun and two balloons.
    ASSERT_EQ(moving.size(), 4u);
    std::vector<Vec2> start;
    for (Node* n : moving) {
        start.push_back(n->position());
    }
    harness->stepSeconds(1.0f);
    size_t changed = 0;
    for (size_t i = 0; i < moving.size(); ++i) {
        // A decoration may turn without leaving its place, so a rotation other than 0 counts as
        // movement too.
        changed += (moving[i]->position() != start[i] || moving[i]->rotation() != 0) ? 1 : 0;
    }
    EXPECT_EQ(changed, moving.size());
}

// A game does not carry the menu's pictures: they go once the fade has hidden the menu,
// not before (it still shows) and not only when the player comes back.
TEST_F(MenuTest, PlayLetsTheMenusPicturesGoOnceTheFadeHidesTheMenu)
{
    boot();
    MainMenu* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    // The cache is asked by the path the menu itself works out, suffix included; any other
    // spelling would look like a picture that is not loaded.
    const std::string title = menu->addImageSuffix("home_title.png");
    const auto titleLoaded = [&] {
        return TextureCache::instance().textureForKey(title) != nullptr;
    };
    ASSERT_TRUE(titleLoaded());
    // Calls the router directly, so no answer from the host is needed as it is after a press on
    // classic.
    menu->router().goClassic();
    harness->stepUntil([] { return Director::instance().isTransitionRunning(); }, 10);
    for (int i = 0; i < 20; ++i) { // a third of the fade: the menu still fades out
        harness->step();
    }
    EXPECT_TRUE(titleLoaded());
    ASSERT_NE(waitFor<PlayLayer>(), nullptr);
    EXPECT_FALSE(titleLoaded());
}

} // namespace
} // namespace pilo::testing::screens
