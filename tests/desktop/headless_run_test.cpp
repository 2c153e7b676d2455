// How long a headless run of the desktop program lasts: nobody can close it, so it must
// end by itself.
#include "replay/replay_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace pilo::desktop {
namespace {
namespace fs = std::filesystem;

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("pilo-headless-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The exit status; 124 when the run was still going after a minute.
    int run(const std::string& script, const std::string& flags)
    {
        std::ofstream(dir_ / "script.txt") << script;
        const std::string command =
            "timeout 60 " + std::string(PILO_PROGRAM) + " --headless --window 320x480 --data-dir " +
            (dir_ / "data").string() + " --script " + (dir_ / "script.txt").string() + " " + flags +
            " 2>" + (dir_ / "log.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_F(HeadlessRun, EndsAfterTheScriptsLastCommand)
{
    const fs::path shot = dir_ / "menu.png";
    EXPECT_EQ(run("wait 30\nscreenshot " + shot.string() + "\n", ""), 0);
    EXPECT_TRUE(fs::exists(shot));
    // A closing wait is part of the script.
    EXPECT_EQ(run("tap 160 280\nwait 120\n", ""), 0);
}

TEST_F(HeadlessRun, FramesLetTheGameRunOnPastTheScript)
{
    // Into classic, then nothing but --frames: the recorded game lasts until they end.
    const fs::path file = dir_ / "game.pilorep";
    ASSERT_EQ(run("wait 260\ntap 160 280\n", "--frames 1200 --record " + file.string()), 0);
    std::string error;
    const auto replay = replay::readFile(file.string(), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_GT(replay->header.endTick, 600u);
}

TEST_F(HeadlessRun, EscapeTwiceOnTheMenuClosesTheProgram)
{
    // Long past the test's patience, unless the second press ends it.
    EXPECT_EQ(run("wait 260\nkey escape\nwait 30\nkey escape\nwait 100000000\n", ""), 0);
}

TEST_F(HeadlessRun, RTwiceInPlayStartsTheGameAgain)
{
    // Every game played is kept: one left by the restart, one played on to the end.
    const struct {
        const char* presses;
        size_t games;
    } cases[] = {{"key r\nwait 30\nkey r\n", 2}, {"key r\n", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presses);
        fs::remove_all(dir_ / "data");
        ASSERT_EQ(
            run(std::string("wait 260\ntap 160 280\nwait 400\n") + c.presses + "wait 400\n", ""),
            0);
        const fs::path kept = dir_ / "data" / "replays";
        ASSERT_TRUE(fs::is_directory(kept));
        EXPECT_EQ(size_t(std::distance(fs::directory_iterator(kept), fs::directory_iterator())),
                  c.games);
    }
}

} // namespace
} // namespace pilo::desktop
