// Runs the desktop program headless on scripts of keys alone, as a player without a
// mouse would play it: from the menu into classic, paused and resumed with P, on to
// the game's end.
#include "common/desktop_settings.h"
#include "engine/resources/image.h"
#include "engine/resources/settings_store.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

namespace pilo::desktop {
namespace {
namespace fs = std::filesystem;

class KeyboardPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("pilo-keys-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        SettingsStore::instance().close();
        fs::remove_all(dir_);
    }

    // Runs the script to its end and returns the exit status.
    int run(const std::string& name, const std::string& script, long frames)
    {
        std::ofstream(dir_ / (name + ".txt")) << script;
        const std::string command =
            std::string(PILO_PROGRAM) + " --headless --frames " + std::to_string(frames) +
            " --data-dir " + (dir_ / name).string() + " --script " +
            (dir_ / (name + ".txt")).string() + " 2>" + (dir_ / (name + ".log")).string();
        return std::system(command.c_str());
    }

    int stored(const std::string& name, const std::string& key)
    {
        auto& store = SettingsStore::instance();
        store.close();
        store.setPath((dir_ / name / "settings.sqlite").string());
        return store.getIntegerForKey(key, -1);
    }

    // From the menu: return presses CLASSIC, where the focus starts.
    static std::string startClassic() { return "wait 260\nkey return\nwait 200\n"; }
    static std::string hardDrops(const std::string& key, int count)
    {
        std::ostringstream s;
        for (int i = 0; i < count; ++i) {
            s << "key " << key << "\nwait 20\n";
        }
        return s.str();
    }

    // Of the lowest fifth of the picture: the on-screen controls, which no panel covers.
    static double meanBrightnessBelowPanels(const fs::path& png)
    {
        std::ifstream in(png, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto image = decodeImage(bytes, png.string());
        EXPECT_TRUE(image) << png;
        if (!image || image->rgba.empty()) {
            return 0;
        }
        double sum = 0;
        const size_t first = size_t(image->width) * size_t(image->height - image->height / 5) * 4;
        for (size_t i = first; i + 3 < image->rgba.size(); i += 4) {
            sum += (image->rgba[i] + image->rgba[i + 1] + image->rgba[i + 2]) / 3.0;
        }
        return sum / double((image->rgba.size() - first) / 4);
    }

    static std::tuple<double, double, double> meanColourOfTopRows(const fs::path& png)
    {
        std::ifstream in(png, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto image = decodeImage(bytes, png.string());
        EXPECT_TRUE(image) << png;
        if (!image || image->width <= 0) {
            return {0, 0, 0};
        }
        double sum[3] = {0, 0, 0};
        const size_t count = size_t(image->width) * 20;
        for (size_t i = 0; i < count; ++i) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += image->rgba[i * 4 + size_t(c)];
            }
        }
        return {sum[0] / double(count), sum[1] / double(count), sum[2] / double(count)};
    }

    fs::path dir_;
};

TEST_F(KeyboardPlay, ClassicFromTheMenuPausedAndResumedWithPEndsWithAStoredScore)
{
    const std::string script =
        startClassic() + "key p\nwait 30\nkey p\nwait 60\n" + hardDrops("space", 40) + "wait 120\n";
    ASSERT_EQ(run("classic", script, 2000), 0);
    // Left paused, the game would never have ended and no best score would be kept.
    EXPECT_GT(stored("classic", "BestScore"), 0);
}

TEST_F(KeyboardPlay, PShowsThePausePanelAndASecondPTakesItAway)
{
    const fs::path paused = dir_ / "paused.png", resumed = dir_ / "resumed.png";
    const std::string script = startClassic() + "key p\nwait 30\nscreenshot " + paused.string() +
                               "\nkey p\nwait 30\nscreenshot " + resumed.string() + "\n";
    ASSERT_EQ(run("toggle", script, 600), 0);
    // The panel dims the whole screen behind it. Read away from the bright panel itself,
    // whose share of the picture moves with the art.
    EXPECT_LT(meanBrightnessBelowPanels(paused) + 30, meanBrightnessBelowPanels(resumed));
}

TEST_F(KeyboardPlay, TheGamePadAloneStartsAndPlaysClassic)
{
    const std::string script = "wait 260\nkey pad_a\nwait 200\nkey p\nwait 30\nkey p\nwait 60\n" +
                               hardDrops("pad_a", 40) + "wait 120\n";
    ASSERT_EQ(run("pad", script, 2000), 0);
    EXPECT_GT(stored("pad", "BestScore"), 0);
}

TEST_F(KeyboardPlay, HardDropRebound)
{
    // Bound to K, hard drop ends the game; space, now unbound, drops nothing.
    for (const char* name : {"k", "space"}) {
        SCOPED_TRACE(name);
        DesktopSettings settings;
        settings.bind(KeyAction::HardDrop, "k");
        auto& store = SettingsStore::instance();
        store.close();
        fs::create_directories(dir_ / name);
        store.setPath((dir_ / name / "settings.sqlite").string());
        settings.save(store);
        store.close();
        const std::string script = startClassic() + hardDrops(name, 40) + "wait 120\n";
        ASSERT_EQ(run(name, script, 1400), 0);
        if (std::string(name) == "k") {
            EXPECT_GT(stored(name, "BestScore"), 0);
        } else {
            EXPECT_EQ(stored(name, "BestScore"), -1);
        }
    }
}

TEST_F(KeyboardPlay, HardDropReboundOnTheKeysPageByKeysAlone)
{
    const std::string toKeysPage = "wait 260\n"
                                   "key down\nkey down\nkey down\nkey down\nkey down\n"
                                   "key return\nwait 100\n"          // options
                                   "key down\nkey down\nkey right\n" // its keys button
                                   "key return\nwait 100\n";
    const std::string rebind = "key down\nkey down\nkey down\nkey return\nkey k\n";
    const std::string backToMenu = "key escape\nwait 100\nkey escape\nwait 100\n";
    const std::string script = toKeysPage + rebind + backToMenu + "key return\nwait 200\n" +
                               hardDrops("k", 40) + "wait 120\n";
    ASSERT_EQ(run("page", script, 2200), 0);
    const auto& names = bindableKeyNames();
    const auto k = std::find(names.begin(), names.end(), "k") - names.begin();
    EXPECT_EQ(stored("page", storedKeyName(KeyAction::HardDrop)), int(k));
    EXPECT_GT(stored("page", "BestScore"), 0);
}

TEST_F(KeyboardPlay, AFinishedGameIsOnTheBestScoresScreen)
{
    // Hard drop on K, which does nothing on the result panel, so the game ends once.
    DesktopSettings settings;
    settings.bind(KeyAction::HardDrop, "k");
    auto& store = SettingsStore::instance();
    store.close();
    fs::create_directories(dir_ / "scores");
    store.setPath((dir_ / "scores" / "settings.sqlite").string());
    settings.save(store);
    store.close();
    const fs::path shot = dir_ / "scores.png";
    const std::string script = startClassic() + hardDrops("k", 40) +
                               "wait 120\nkey escape\nwait 100\n" // the result panel's home
                               "key down\nkey down\nkey return\n" // HIGH SCORE
                               "wait 100\nscreenshot " +
                               shot.string() + "\n";
    ASSERT_EQ(run("scores", script, 2200), 0);
    const int best = stored("scores", "BestScore");
    EXPECT_GT(best, 0);
    EXPECT_EQ(stored("scores", "DESKTOP_TOP_SCORE_1"), best);
    EXPECT_GT(stored("scores", "DESKTOP_TOP_DATE_1"), 20000000);
    // The best-scores page has a warm sky; the menu's is blue.
    const auto [r, g, b] = meanColourOfTopRows(shot);
    EXPECT_GT(r, b + 40) << "not the best-scores screen";
}

} // namespace
} // namespace pilo::desktop
