// Full screen on a bare X server, with no window manager to grant it: --fullscreen and
// F11 must cover the whole display with the window itself, and F11 must give it back.
#include "harness/xvfb_server.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pilo::desktop {
namespace {
namespace fs = std::filesystem;

// Runs the command through the shell and returns what it printed on stdout. The exit status is
// dropped, so a command that fails without printing looks the same as one with nothing to say: an
// empty string.
std::string output(const std::string& command)
{
    std::string out;
    // The deleter closes the pipe and waits for the command on the way out; a null pipe never
    // reaches it.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return out;
    }
    std::array<char, 256> buf{};
    while (fgets(buf.data(), int(buf.size()), pipe.get())) {
        out += buf.data();
    }
    return out;
}

// One bare X server (no window manager) for the suite.
class BareX : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tools are external programs, so a machine without them skips the test. TearDown
        // still runs after a skip, with game_ at -1 and no server.
        if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null && "
                        "command -v xdotool >/dev/null") != 0) {
            GTEST_SKIP() << "Xvfb, xwininfo and xdotool are needed";
        }
        dir_ = fs::temp_directory_path() / ("pilo-fullscreen-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        server_ = std::make_unique<testing::XvfbServer>(1024, 768);
        ASSERT_TRUE(server_->running()) << server_->error();
        display_ = server_->display();
        // A running server process may not accept clients yet; xwininfo succeeds only once a
        // connection works.
        ASSERT_TRUE(waitFor([&] { return run("xwininfo -root >/dev/null 2>&1") == 0; }))
            << "Xvfb did not start";
    }
    void TearDown() override
    {
        // The guard matters: kill with -1 would signal every process this user may signal. The
        // game is stopped and reaped before its display and data directory go.
        if (game_ > 0) {
            ::kill(game_, SIGTERM);
            ::waitpid(game_, nullptr, 0);
        }
        server_.reset();
        fs::remove_all(dir_);
    }

    static pid_t start(std::initializer_list<const char*> argv)
    {
        std::vector<char*> args;
        for (const char* a : argv) {
            args.push_back(const_cast<char*>(a));
        }
        // execvp finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        return pid;
    }
    int run(const std::string& command) const
    {
        // The display is set for this one command only. The result is the raw wait status, which
        // is 0 just when the command succeeded.
        return std::system(("DISPLAY=" + display_ + " " + command).c_str());
    }
    // Up to 20 s: a loaded two-core machine has taken over 5 s to map the window.
    template <class F> static bool waitFor(F done)
    {
        for (int i = 0; i < 400; ++i) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // "1024x768+0+0" of the game's window, or empty.
    std::string geometry() const
    {
        const std::string tree = output("DISPLAY=" + display_ + " xwininfo -root -tree");
        // A tree line reads like: "Pilo": ("pilo" "pilo")  1024x768+0+0  +0+0. The search skips
        // past the closing bracket and its spaces, then takes the text up to the next space, here
        // 1024x768+0+0.
        const auto at = tree.find("\"Pilo\": (\"pilo\"");
        if (at == std::string::npos) {
            return {};
        }
        const auto close = tree.find(')', at);
        const auto start = tree.find_first_not_of(' ', close + 1);
        return tree.substr(start, tree.find(' ', start) - start);
    }
    void startGame(const std::string& flags)
    {
        ::setenv("DISPLAY", display_.c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER"); // a real X window, whatever the test run asked

        const std::string data = (dir_ / "data").string();
        if (flags.empty()) {
            game_ = start({PILO_PROGRAM, "--window", "320x480", "--data-dir", data.c_str(),
                           "--frames", "100000"});
        } else {
            game_ = start(
                {PILO_PROGRAM, flags.c_str(), "--data-dir", data.c_str(), "--frames", "100000"});
        }
        ASSERT_TRUE(waitFor([&] { return !geometry().empty(); })) << "no game window";
    }

    std::string display_;
    fs::path dir_;
    std::unique_ptr<testing::XvfbServer> server_;
    pid_t game_ = -1;
};

TEST_F(BareX, FullScreenFlagCoversTheDisplay)
{
    startGame("--fullscreen");
    // The window may be mapped before it reaches full size, so the geometry is polled, not read
    // once.
    EXPECT_TRUE(waitFor([&] { return geometry() == "1024x768+0+0"; })) << geometry();
}

TEST_F(BareX, F11GoesFullScreenAndBack)
{
    startGame("");
    // The whole string is kept, so the way back is checked for position as well as size.
    const std::string windowed = geometry();
    // Eight characters cover the size and the plus sign; the position after them is left open.
    EXPECT_EQ(windowed.substr(0, 8), "320x480+");
    const std::string id = output("DISPLAY=" + display_ + " xdotool search --name '^Pilo$'");
    ASSERT_FALSE(id.empty());
    // xdotool prints one window id per line, and the first is used.
    const std::string key = "xdotool key --window " + id.substr(0, id.find('\n')) + " F11";
    ASSERT_EQ(run(key), 0);
    EXPECT_TRUE(waitFor([&] { return geometry() == "1024x768+0+0"; })) << geometry();
    // The second press is sent only after the wait for full screen, so the two toggles cannot run
    // together.
    ASSERT_EQ(run(key), 0);
    EXPECT_TRUE(waitFor([&] { return geometry() == windowed; })) << geometry();
}

} // namespace
} // namespace pilo::desktop
