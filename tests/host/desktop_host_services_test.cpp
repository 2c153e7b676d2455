// The desktop program's host services: the advertisement is skipped, the leaderboard
// is the stored best score, and only web addresses reach the desktop's opener.

#include "common/screen_registry.h"
#include "common/settings_keys.h"
#include "engine/actions/actions.h"
#include "engine/resources/settings_store.h"
#include "harness/game_harness.h"
#include "host/desktop_host_services.h"
#include "host_test_screens.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace pilo::testing {
namespace {

namespace fs = std::filesystem;

// The opener script and its output live in the harness's data folder, so they are removed along
// with it.
class DesktopHostServicesTest : public ::testing::Test {
protected:
    DesktopHostServicesTest()
    {
        // A stand-in opener that writes down the arguments it was given.
        opener = harness.dataDir() / "opener.sh";
        // Writes the number of arguments and then each argument on a line of its own, into a file
        // named after the script with ".args" added. A single argument "u" gives the lines "1" and
        // "u".
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        args = harness.dataDir() / "opener.sh.args";
    }

    // The opener runs on its own; wait a little for what it wrote.
    std::string openerArguments() const
    {
        // Waits at most 500 times 10 ms, five seconds, and then reads whatever is there; a missing
        // file reads as an empty string.
        for (int i = 0; i < 500 && !fs::exists(args); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The shell creates the file before printf fills it, so its existence alone does not mean
        // that the text is complete.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(args);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    GameHarness harness;
    fs::path opener;
    fs::path args;
};

TEST_F(DesktopHostServicesTest, OnlyWebAddressesAreOpenable)
{
    struct Case {
        const char* url;
        bool openable;
    };
    for (const Case c : {Case{"http://example.com/", true}, Case{"https://example.com/a?b=c", true},
                         Case{"HTTPS://EXAMPLE.COM", true}, Case{"https://", false},
                         Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                         Case{"ftp://example.com", false}, Case{"--help", false},
                         Case{" https://example.com", false}, Case{"", false}}) {
        EXPECT_EQ(DesktopHostServices::isOpenableUrl(c.url), c.openable) << c.url;
    }
}

TEST_F(DesktopHostServicesTest, TheAddressReachesTheOpenerAsOneArgumentWithoutAShell)
{
    // A shell would split this at the semicolon and run the touch, leaving a file called pwned in
    // the current folder. The count of 1 and the unchanged text show that nothing interpreted it.
    const std::string url = "https://example.com/x?a=1;touch${IFS}pwned&b=$(id) `id` 'q'";
    setHostServices(std::make_unique<DesktopHostServices>(opener.string()));
    java_funcType("openURL", url);
    EXPECT_EQ(openerArguments(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(DesktopHostServicesTest, OtherSchemesAreRefusedWithALogLine)
{
    DesktopHostServices services(opener.string());
    LogCapture log;
    EXPECT_FALSE(services.openUrl("file:///etc/passwd"));
    services.funcType("openURL", "mailto:someone@example.com");
    EXPECT_TRUE(log.contains("only http and https"));
    // The opener runs on its own, so one started by mistake needs time to leave its file before
    // the absence of that file means anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(args));
}

TEST_F(DesktopHostServicesTest, AMissingOpenerIsReported)
{
    DesktopHostServices services((harness.dataDir() / "no-such-opener").string());
    LogCapture log;
    EXPECT_FALSE(services.openUrl("https://example.com/"));
    EXPECT_TRUE(log.contains("cannot open https://example.com/"));
}

TEST_F(DesktopHostServicesTest, TheAdvertisementCallBackComesBackOnTheNextFrame)
{
    int playBuilt = 0;
    // Stands in for the real play screen and counts how often the router builds it.
    registerScreen(ScreenId::Play, [&] {
        ++playBuilt;
        return Scene::create();
    });
    setHostServices(std::make_unique<DesktopHostServices>(opener.string()));
    auto* menu = runScreen<RouteButtonScreen>();
    menu->route = [](Screen& c) {
        java_showAds(CallFunc::create([&c] { c.router().dismissAdsView(); }), &c);
    };
    harness.step();
    harness.tapBase(160, 280);
    // The tap has already asked for the advertisement, but the call-back waits for the next step.
    // Building the screen at once would make this 1.
    EXPECT_EQ(playBuilt, 0);
    harness.step();
    EXPECT_EQ(playBuilt, 1);
    EXPECT_EQ(pendingCallbackCount(), 0u);
    // The registered builder refers to the local playBuilt, so it must be replaced before the test
    // returns.
    registerScreen(ScreenId::Play, {});
}

TEST_F(DesktopHostServicesTest, TheLeaderboardShowsTheStoredBestScore)
{
    // The value goes in through the settings store and not through the game status, which shows
    // where the leaderboard reads it.
    SettingsStore::instance().setIntegerForKey(keys::kBestScore, 4321);
    DesktopHostServices services;
    LogCapture log;
    services.showRanking(0);
    EXPECT_TRUE(log.contains("best score 4321"));
}

} // namespace
} // namespace pilo::testing
