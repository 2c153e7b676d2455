// The desktop's keys and handling in the settings store: every value survives a
// restart, odd stored values are clamped or dropped with a log line, and binding a key
// that another action had swaps the two.
#include "common/desktop_settings.h"
#include "common/settings_keys.h"
#include "engine/log.h"
#include "engine/resources/settings_store.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pilo::testing {
namespace {
namespace fs = std::filesystem;

// Each test starts with an empty directory for its store and an empty list of warnings. The list
// is filled by a log sink that is in place from SetUp to TearDown, so a test can check both the
// loaded values and what was said about them.
class DesktopSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two test runs going at the same time out of each other's directory.
        // Tests within one process share the name, so whatever an earlier one left is removed
        // first.
        dir_ = fs::temp_directory_path() / ("pilo-desktop-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
            if (level == LogLevel::Warning) {
                warnings.push_back(text);
            }
        });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it is taken out before the fixture is
        // destroyed. Left in place, the next warning would write into a dead vector.
        setLogSink({});
        fs::remove_all(dir_);
    }
    std::string file() const { return (dir_ / "settings.sqlite").string(); }

    fs::path dir_;
    std::vector<std::string> warnings;
};

TEST_F(DesktopSettingsTest, AFreshStoreGivesTodaysKeysAndTiming)
{
    SettingsStore store(file());
    const auto s = DesktopSettings::load(store);
    EXPECT_EQ(s, DesktopSettings{});
    EXPECT_EQ(s.keyFor(KeyAction::HardDrop), "space");
    EXPECT_EQ(s.repeatDelayMs, 130);
    EXPECT_EQ(s.repeatIntervalMs, 30);
    EXPECT_EQ(s.softDropMs, 100);
    EXPECT_TRUE(s.isDefaultRepeat());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DesktopSettingsTest, EveryValueSurvivesARestart)
{
    DesktopSettings s;
    s.keys = {"a", "d", "s", "w", "k", "l", "escape"};
    s.repeatDelayMs = 200;
    s.repeatIntervalMs = 50;
    s.softDropMs = 40;
    s.musicVolume = 35;
    // Zero is a valid volume and has to come back as 0, not be taken for a missing value.
    s.effectVolume = 0;
    {
        // The inner block ends the first store's life before the same file is opened again, so the
        // second load depends on what reached the file.
        SettingsStore store(file());
        s.save(store);
    }
    SettingsStore reopened(file());
    EXPECT_EQ(DesktopSettings::load(reopened), s);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DesktopSettingsTest, OutOfRangeValuesAreClampedWithALogLine)
{
    struct Case {
        const char* key;
        int stored;
        // A pointer to the member lets one loop check a different field for each row.
        int DesktopSettings::*field;
        int expected;
    };
    const Case cases[] = {
        {keys::kDesktopRepeatDelay, 0, &DesktopSettings::repeatDelayMs, 10},
        {keys::kDesktopRepeatDelay, 99999, &DesktopSettings::repeatDelayMs, 1000},
        {keys::kDesktopRepeatInterval, -5, &DesktopSettings::repeatIntervalMs, 10},
        {keys::kDesktopSoftDrop, 9000, &DesktopSettings::softDropMs, 500},
        {keys::kDesktopMusicVolume, 140, &DesktopSettings::musicVolume, 100},
        {keys::kDesktopEffectVolume, -1, &DesktopSettings::effectVolume, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // The sink appends for the whole test, so the list is emptied for each row. All rows use
        // the same file, and exactly one warning is expected each time: values stored by earlier
        // rows must not add their own.
        warnings.clear();
        SettingsStore store(file());
        store.setIntegerForKey(c.key, c.stored);
        EXPECT_EQ(DesktopSettings::load(store).*c.field, c.expected);
        // This has to stop the test on failure, because the next line reads the first element.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.key), std::string::npos);
    }
}

TEST_F(DesktopSettingsTest, AnUnknownStoredKeyKeepsTheDefaultWithALogLine)
{
    SettingsStore store(file());
    store.setIntegerForKey(storedKeyName(KeyAction::Turn), 12345);
    EXPECT_EQ(DesktopSettings::load(store).keyFor(KeyAction::Turn), "up");
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(DesktopSettingsTest, BindingATakenKeySwapsSoEveryActionKeepsOneKey)
{
    DesktopSettings s;
    // Hard drop starts on space and turn on up. Giving up to hard drop passes space to turn, and
    // the lookup from key to action has to agree with the one from action to key.
    s.bind(KeyAction::HardDrop, "up");
    EXPECT_EQ(s.keyFor(KeyAction::HardDrop), "up");
    EXPECT_EQ(s.keyFor(KeyAction::Turn), "space");
    EXPECT_EQ(s.actionFor("up"), KeyAction::HardDrop);
    EXPECT_EQ(s.actionFor("space"), KeyAction::Turn);
    s.bind(KeyAction::Hold, "f13"); // no such key: nothing changes
    EXPECT_EQ(s.keyFor(KeyAction::Hold), "c");
}

TEST_F(DesktopSettingsTest, TodaysSecondKeysWorkUntilBoundElsewhere)
{
    DesktopSettings s;
    EXPECT_EQ(s.actionFor("return"), KeyAction::HardDrop);
    EXPECT_EQ(s.actionFor("x"), KeyAction::Turn);
    EXPECT_EQ(s.actionFor("shift"), KeyAction::Hold);
    EXPECT_EQ(s.actionFor("escape"), KeyAction::Pause);
    // Until now x was a second key for turn. An explicit binding wins over such a second key, so x
    // moves to hold.
    s.bind(KeyAction::Hold, "x");
    EXPECT_EQ(s.actionFor("x"), KeyAction::Hold);
    EXPECT_EQ(s.actionFor("q"), std::nullopt);
}

} // namespace
} // namespace pilo::testing
