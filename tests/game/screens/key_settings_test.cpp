// The desktop's keys and sound page: a rebinding waits for the next key and keeps it,
// values step within their range, volumes are heard at once, and all of it is stored.
#include "common/desktop_settings.h"
#include "common/focus_ring.h"
#include "common/settings_keys.h"
#include "engine/resources/file_utils.h"
#include "screen_fixture.h"
#include "screens/key_settings_screen.h"
#include "screens/options_screen.h"

#include <algorithm>

namespace pilo::testing::screens {
namespace {

class DesktopHost : public RecordingHost {
public:
    bool isDesktop() const override { return true; }
};

class KeySettingsTest : public ScreenTest {
protected:
    // Boots first and swaps the host afterwards, so the page is built with isDesktop answering
    // true. The new host belongs to the services, so the fixture's host pointer no longer stands
    // for the one in use and is cleared; tests that go through here must not read it.
    KeySettings* open()
    {
        boot();
        setHostServices(std::make_unique<DesktopHost>());
        host = nullptr;
        KeySettings* page = show<KeySettings>(ScreenId::KeySettings);
        harness->step();
        return page;
    }
    // Closing the store first makes load read back what was written out, so a value that only
    // lived in memory would fail the test. The page can go on storing afterwards: the touch
    // buttons test calls this twice with a toggle in between.
    static DesktopSettings storedSettings()
    {
        store().close(); // what is on disk
        return DesktopSettings::load(store());
    }
};

TEST_F(KeySettingsTest, ARebindingTakesTheNextKeyAndIsStored)
{
    KeySettings* page = open();
    ASSERT_NE(page, nullptr);
    focus::ensure(*page);
    EXPECT_EQ(focus::focusedNode(page), page->capItem(KeyAction::MoveLeft));

    page->startRebinding(KeyAction::HardDrop);
    EXPECT_TRUE(page->isWaitingForKey());
    // The result tells whether the page used up the key, not whether it was bound: a refused key
    // gives true and the wait goes on.
    EXPECT_TRUE(page->captureKey("f11")) << "not bindable: still waiting";
    EXPECT_TRUE(page->isWaitingForKey());
    EXPECT_TRUE(page->captureKey("k"));
    EXPECT_FALSE(page->isWaitingForKey());
    EXPECT_FALSE(page->captureKey("down")) << "the menus have their keys back";
    EXPECT_EQ(page->settings().keyFor(KeyAction::HardDrop), "k");
    // The rebinding was started by a direct call while focus sat on the MoveLeft cap, so the page
    // itself must have moved focus to the cap it changed.
    EXPECT_EQ(focus::focusedNode(page), page->capItem(KeyAction::HardDrop));
    EXPECT_EQ(storedSettings().keyFor(KeyAction::HardDrop), "k");
}

TEST_F(KeySettingsTest, EscapeCancelsARebinding)
{
    KeySettings* page = open();
    page->startRebinding(KeyAction::Turn);
    // Escape is used up like a refused key, but it also ends the wait and leaves the old binding
    // in place.
    EXPECT_TRUE(page->captureKey("escape"));
    EXPECT_FALSE(page->isWaitingForKey());
    EXPECT_EQ(page->settings().keyFor(KeyAction::Turn), "up");
}

TEST_F(KeySettingsTest, ValuesStepWithinTheirRangeAndAreStored)
{
    KeySettings* page = open();
    // The first argument is the row (0 repeat delay, 1 repeat interval, 2 soft drop, 3 music, 4
    // effects) and the second the direction. The expected numbers are one step away from the
    // values the page opens with.
    page->stepValue(0, 1);
    EXPECT_EQ(page->settings().repeatDelayMs, 140);
    page->stepValue(1, -1);
    EXPECT_EQ(page->settings().repeatIntervalMs, 25);
    // Far more steps than the range holds, so the value has to stop at its lower bound and stay
    // there.
    for (int i = 0; i < 200; ++i) {
        page->stepValue(2, -1);
    }
    EXPECT_EQ(page->settings().softDropMs, DesktopSettings::kMinSoftDropMs);
    // Music opens at its top of 100, so a step up changes nothing.
    page->stepValue(3, 1);
    EXPECT_EQ(page->settings().musicVolume, 100);
    const DesktopSettings onDisk = storedSettings();
    EXPECT_EQ(onDisk.repeatDelayMs, 140);
    EXPECT_EQ(onDisk.repeatIntervalMs, 25);
    EXPECT_EQ(onDisk.softDropMs, DesktopSettings::kMinSoftDropMs);
}

TEST_F(KeySettingsTest, VolumesApplyAtOnce)
{
    KeySettings* page = open();
    page->stepValue(4, -1);
    page->stepValue(4, -1);
    // Settings hold volumes in percent and the engine takes a fraction: two steps down go 100, 90,
    // 80, which is heard as 0.8.
    EXPECT_FLOAT_EQ(AudioEngine::instance().effectsVolume(), 0.8f);
    page->stepValue(3, -1);
    EXPECT_FLOAT_EQ(AudioEngine::instance().musicVolume(), 0.9f);
}

TEST_F(KeySettingsTest, FocusRunsTheKeyCapsThenEachValuesTwoStepsThenTheSwitchThenHome)
{
    KeySettings* page = open();
    const auto entries = focus::entriesOf(*page);
    // One entry for each key cap, two for each value row, then the switch and home. Row 1
    // therefore has its minus at kKeyActionCount + 2 and its plus at kKeyActionCount + 3.
    ASSERT_EQ(entries.size(), size_t(kKeyActionCount + 2 * KeySettings::kValueCount + 2));
    EXPECT_EQ(entries[entries.size() - 2].node, page->touchButtonsSwitch());
    for (int a = 0; a < kKeyActionCount; ++a) {
        EXPECT_EQ(entries[size_t(a)].node, page->capItem(KeyAction(a)));
    }
    for (int r = 0; r < KeySettings::kValueCount; ++r) {
        EXPECT_EQ(entries[size_t(kKeyActionCount + 2 * r)].node, page->stepItem(r, -1));
        EXPECT_EQ(entries[size_t(kKeyActionCount + 2 * r + 1)].node, page->stepItem(r, 1));
    }
}

TEST_F(KeySettingsTest, TheTouchButtonsSwitchIsStoredAndShowsItsState)
{
    KeySettings* page = open();
    // Compares texture pointers with the cached picture, so a picture that was never loaded counts
    // as not shown.
    const auto shows = [&](const char* picture) {
        const Texture* t = TextureCache::instance().textureForKey(
            FileUtils::instance().fullPathForFilename(picture));
        std::vector<Node*> all;
        collectNodes(page->touchButtonsSwitch(), all);
        return t && std::any_of(all.begin(), all.end(), [&](Node* n) {
                   auto* s = dynamic_cast<Sprite*>(n);
                   return s && s->texture() == t;
               });
    };
    EXPECT_TRUE(shows("toggle_off.png"));
    page->toggleTouchButtons();
    EXPECT_TRUE(page->settings().hideTouchButtons);
    EXPECT_TRUE(storedSettings().hideTouchButtons);
    // The setting says that the buttons are hidden, so the on picture goes with hideTouchButtons
    // being true.
    EXPECT_TRUE(shows("toggle_on.png"));
    EXPECT_EQ(focus::focusedNode(page), page->touchButtonsSwitch());
    page->toggleTouchButtons();
    EXPECT_FALSE(storedSettings().hideTouchButtons);
    EXPECT_TRUE(shows("toggle_off.png"));
}

TEST_F(KeySettingsTest, OptionsOffersThePageOnTheDesktopOnly)
{
    boot();
    auto* plain = show<OptionsScreen>(ScreenId::Option);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(focus::entriesOf(*plain).size(), 5u);
    // The options page is shown again after the swap, because the one already built keeps its five
    // entries. The extra entry comes last, which is why back() is the one pressed.
    setHostServices(std::make_unique<DesktopHost>());
    host = nullptr;
    auto* desktop = show<OptionsScreen>(ScreenId::Option);
    harness->step();
    const auto entries = focus::entriesOf(*desktop);
    ASSERT_EQ(entries.size(), 6u);
    entries.back().press();
    EXPECT_NE(waitFor<KeySettings>(), nullptr);
}

} // namespace
} // namespace pilo::testing::screens
