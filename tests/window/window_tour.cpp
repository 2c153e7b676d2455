/*
 * Plays one script twice, first headless for reference screenshots and then in a window on a
 * private X server, and returns both sets of pictures by shot name. The script is first translated
 * into one version per run, with the same steps and frame count. In the window run each shot
 * becomes a sync line, at which runProgram calls back here and the window is grabbed before the
 * program is told to go on. The first failure ends up in the result's error text, which stays
 * empty when every shot was captured.
 */
#include "window_tour.h"

#include "harness/xvfb_server.h"
#include "picture_compare.h"
#include "program_run.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace pilo::window_test {
namespace fs = std::filesystem;
namespace {

// What both runs share: the same first game, no promotion service, a fresh folder.
std::vector<std::string> commonArgs(int width, int height, const std::string& data)
{
    return {PILO_PROGRAM,
            "--window",
            std::to_string(width) + "x" + std::to_string(height),
            "--assets",
            std::string(PILO_SOURCE_DIR) + "/assets",
            "--data-dir",
            data,
            "--seed",
            "7"};
}

// One tour in the two forms the program is given, with the frame count both runs share and the
// shot names in script order.
struct Scripts {
    std::string headless, window;
    long frames = 1;
    std::vector<std::string> shots;
};

// Copies each line to both scripts except "shot", which becomes "screenshot" for the headless run
// and "sync" for the window. Only "wait" adds frames: "wait 30", "shot a", "wait 10" gives 1 + 30
// + 10 + 2 = 43. A "wait" without a number makes std::stol throw.
Scripts translate(const std::string& script, const std::string& folder)
{
    Scripts out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb, arg;
        words >> verb >> arg;
        if (verb == "shot") {
            out.shots.push_back(arg);
            out.headless += "screenshot " + folder + "/reference-" + arg + ".png\n";
            out.window += "sync " + arg + "\n";
            continue;
        }
        if (verb == "wait") {
            out.frames += std::stol(arg);
        }
        out.headless += line + "\n";
        out.window += line + "\n";
    }
    out.frames += 2; // the run ends just after the last step
    return out;
}

void write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// The window's pixels once the server has everything the program sent before it
// stopped to be looked at: the same twice in a row.
bool stableGrab(XCapture& x, Picture& out, std::string& error)
{
    Picture last;
    if (!x.grab("Pilo", last, error)) {
        return false;
    }
    // The i >= 1 test asks for at least three grabs, so an equal pair right at the start is not
    // enough. If the picture keeps changing through all 40 rounds, at least 400 ms, the last grab
    // is used.
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!x.grab("Pilo", out, error)) {
            return false;
        }
        if (out.rgba == last.rgba && i >= 1) {
            return true;
        }
        last = out;
    }
    return true;
}

} // namespace

TourRun playTour(const std::string& script, Drawer drawer, int width, int height,
                 const std::string& name, const std::vector<std::string>& extraArgs,
                 const std::vector<std::string>& windowEnv)
{
    TourRun run;
    run.folder = std::string(PILO_WINDOW_SHOTS) + "/" + name;
    std::error_code ec;
    // Earlier pictures under this name are deleted, so a leftover PNG cannot pass for a new one.
    // Tours that share a name would wipe each other's folder.
    fs::remove_all(run.folder, ec);
    fs::create_directories(run.folder);
    const Scripts s = translate(script, run.folder);
    write(run.folder + "/headless.txt", s.headless);
    write(run.folder + "/window.txt", s.window);
    // The first entry has no '=', so runProgram removes that variable. Both runs use software GL,
    // which keeps their pixels comparable.
    const std::vector<std::string> env = {"PILO_PROMOTION_SERVER", "SDL_AUDIODRIVER=dummy",
                                          "LIBGL_ALWAYS_SOFTWARE=1"};

    // Each run gets its own data folder, so the window run does not start from what the headless
    // run saved.
    auto headless = commonArgs(width, height, run.folder + "/headless-data");
    headless.insert(headless.end(), extraArgs.begin(), extraArgs.end());
    for (const char* a : {"--headless", "--renderer", "gles", "--frames"}) {
        headless.emplace_back(a);
    }
    headless.push_back(std::to_string(s.frames));
    headless.push_back("--script");
    headless.push_back(run.folder + "/headless.txt");
    const RunResult ref = runProgram(headless, env, nullptr, 120);
    if (ref.status != 0) {
        run.error = "the headless run failed (" + std::to_string(ref.status) + "):\n" + ref.log;
        return run;
    }
    for (const std::string& shot : s.shots) {
        if (!loadPicture(run.folder + "/reference-" + shot + ".png", run.reference[shot])) {
            run.error = "the headless run wrote no " + shot;
            return run;
        }
    }

    // Room for the tallest and the widest window.
    testing::XvfbServer x(std::max(width, 1400), std::max(height, 2000));
    if (!x.running()) {
        run.error = "no Xvfb: " + x.error();
        return run;
    }
    XCapture capture(x.display());
    if (!capture.connected()) {
        run.error = "cannot reach the X server on " + x.display();
        return run;
    }
    auto windowed = commonArgs(width, height, run.folder + "/window-data");
    windowed.insert(windowed.end(), extraArgs.begin(), extraArgs.end());
    for (const char* a :
         {"--renderer", drawer == Drawer::Gles ? "gles" : "sdl", "--fixed-step", "--frames"}) {
        windowed.emplace_back(a);
    }
    windowed.push_back(std::to_string(s.frames));
    windowed.push_back("--script");
    windowed.push_back(run.folder + "/window.txt");
    auto allWindowEnv = env;
    allWindowEnv.insert(allWindowEnv.end(), windowEnv.begin(), windowEnv.end());
    // runProgram sets the entries in order and later ones win, so these two come after the
    // caller's windowEnv.
    allWindowEnv.push_back("DISPLAY=" + x.display());
    allWindowEnv.push_back("SDL_VIDEODRIVER=x11"); // CI picks the off-screen driver for the rest
    std::string grabError;
    const RunResult win = runProgram(
        windowed, allWindowEnv,
        [&](const std::string& shot) {
            // On a failed grab the callback just returns; runProgram still answers the sync, so
            // the tour plays on and grabError is reported after it ends.
            Picture p;
            if (!stableGrab(capture, p, grabError)) {
                return;
            }
            savePicture(run.folder + "/window-" + shot + ".png", p);
            run.window[shot] = std::move(p);
        },
        300);
    // The exit status is looked at first, because a program that died early also leaves shots
    // missing and its log tells more.
    if (win.status != 0) {
        run.error = "the window run failed (" + std::to_string(win.status) + "):\n" + win.log;
    } else if (!grabError.empty()) {
        // Shots are counted against a map keyed by name, so a script that uses one shot name twice
        // ends here with an error.
        run.error = "capture failed: " + grabError;
    } else if (run.window.size() != s.shots.size()) {
        run.error = "the window run reached " + std::to_string(run.window.size()) + " of " +
                    std::to_string(s.shots.size()) + " shots:\n" + win.log;
    }
    write(run.folder + "/window.log", win.log);
    run.windowLog = win.log;
    return run;
}

} // namespace pilo::window_test
