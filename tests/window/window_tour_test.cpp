// The program in real windows under Xvfb, looked at as the X server holds them: every
// screen of the tour, at four window sizes, with each renderer, against the headless
// GL ES screenshots of the same frames.
#include "picture_compare.h"
#include "window_tour.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace pilo::window_test {
namespace {

struct Case {
    Drawer drawer;
    int width, height;
};

// How close a window must come to the headless GL ES frame. A GL ES window draws with
// the same rasterizer, so it must be all but equal. SDL's software renderer samples and
// blends its own way: edges and soft shadows differ, a few pixels in a hundred by much,
// but a screen that is not the one the game shows is far off (another screen, another
// stage of a fade, a block elsewhere: see FollowsTheGame below).
struct Tolerance {
    double mean;     // mean channel difference, 0-255
    double farShare; // pixels more than kFar apart
};
constexpr Tolerance kGlesTolerance{0.25, 0.002};
constexpr Tolerance kSdlTolerance{4.0, 0.04};

std::string readFile(const std::string& name)
{
    std::ifstream in(std::string(PILO_SOURCE_DIR) + "/tests/window/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string caseName(const Case& c)
{
    return std::string(c.drawer == Drawer::Gles ? "Gles" : "Sdl") + std::to_string(c.width) + "x" +
           std::to_string(c.height);
}

// Every shot looks like its own headless frame, within the renderer's tolerance, and
// more like it than like any other shot's that differs from it: a window that stopped
// following the game, or follows it late, shows an earlier frame.
void expectFollows(const TourRun& run, Drawer drawer)
{
    const Tolerance t = drawer == Drawer::Gles ? kGlesTolerance : kSdlTolerance;
    for (const auto& [shot, reference] : run.reference) {
        const Picture& window = run.window.at(shot);
        const Difference own = compare(window, reference);
        std::printf("%s: mean %.2f, %.4f far\n", shot.c_str(), own.mean, own.farShare);
        ASSERT_TRUE(own.sameSize) << shot << ": the window is " << window.width << "x"
                                  << window.height << ", the frame " << reference.width << "x"
                                  << reference.height;
        EXPECT_LE(own.mean, t.mean) << shot << " (" << run.folder << ")";
        EXPECT_LE(own.farShare, t.farShare) << shot << " (" << run.folder << ")";
        for (const auto& [other, otherReference] : run.reference) {
            const Difference apart = compare(reference, otherReference);
            if (other == shot || !apart.sameSize || apart.mean < 0.05) {
                continue; // the same picture twice: either is right
            }
            EXPECT_LT(own.mean, compare(window, otherReference).mean)
                << "the window at " << shot << " looks more like " << other << " (" << run.folder
                << ")";
        }
    }
}

class WindowTour : public ::testing::TestWithParam<Case> {};

TEST_P(WindowTour, FollowsTheGameThroughEveryScreen)
{
    const Case c = GetParam();
    const TourRun run = playTour(readFile("tour.txt"), c.drawer, c.width, c.height, caseName(c));
    ASSERT_TRUE(run.error.empty()) << run.error;
    expectFollows(run, c.drawer);
}

INSTANTIATE_TEST_SUITE_P(
    , WindowTour,
    ::testing::Values(Case{Drawer::Gles, 320, 480}, Case{Drawer::Gles, 480, 800},
                      Case{Drawer::Gles, 1280, 720}, Case{Drawer::Gles, 1080, 1920},
                      Case{Drawer::Sdl, 320, 480}, Case{Drawer::Sdl, 480, 800},
                      Case{Drawer::Sdl, 1280, 720}, Case{Drawer::Sdl, 1080, 1920}),
    [](const ::testing::TestParamInfo<Case>& p) { return caseName(p.param); });

class KoreanHelp : public ::testing::TestWithParam<Drawer> {};

// Small Korean lettering, where a lost stroke makes another syllable.
TEST_P(KoreanHelp, LooksAsTheGlesHelpDoes)
{
    const Case c{GetParam(), 480, 800};
    const TourRun run = playTour(readFile("help_tour.txt"), c.drawer, c.width, c.height,
                                 "help-ko-" + caseName(c), {"--lang", "ko"});
    ASSERT_TRUE(run.error.empty()) << run.error;
    expectFollows(run, c.drawer);
}

INSTANTIATE_TEST_SUITE_P(, KoreanHelp, ::testing::Values(Drawer::Gles, Drawer::Sdl),
                         [](const ::testing::TestParamInfo<Drawer>& p) {
                             return std::string(p.param == Drawer::Gles ? "Gles" : "Sdl");
                         });

class WindowResize : public ::testing::TestWithParam<Drawer> {};

// 1080x1920, made 480x800 in the middle of a fade and 700x700 in play.
TEST_P(WindowResize, FollowsTheGameThroughResizes)
{
    const Case c{GetParam(), 1080, 1920};
    const TourRun run =
        playTour(readFile("resize_tour.txt"), c.drawer, c.width, c.height, "resize-" + caseName(c));
    ASSERT_TRUE(run.error.empty()) << run.error;
    if (c.drawer == Drawer::Gles) {
        // Mesa's EGL keeps the window's back buffer: frames draw their damage on it.
        EXPECT_NE(run.windowLog.find("frames redraw what changed"), std::string::npos)
            << run.windowLog;
    }
    expectFollows(run, c.drawer);
}

INSTANTIATE_TEST_SUITE_P(, WindowResize, ::testing::Values(Drawer::Gles, Drawer::Sdl),
                         [](const ::testing::TestParamInfo<Drawer>& p) {
                             return std::string(p.param == Drawer::Gles ? "Gles" : "Sdl");
                         });

// Where the window's GL comes through GLX (EGL's library made unfindable), whose back
// buffer is undefined after a swap, the GL ES window keeps a frame of its own and copies it.
TEST(KeptFrameWindow, FollowsTheGameThroughResizes)
{
    const TourRun run =
        playTour(readFile("resize_tour.txt"), Drawer::Gles, 1080, 1920, "resize-kept-frame", {},
                 {"SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1"});
    ASSERT_TRUE(run.error.empty()) << run.error;
    EXPECT_NE(run.windowLog.find("trying GLX"), std::string::npos) << run.windowLog;
    expectFollows(run, Drawer::Gles);
}

} // namespace
} // namespace pilo::window_test
