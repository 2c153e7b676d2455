/*
 * Sets up and takes down the surroundings the game code needs in a benchmark: one core, a
 * temporary data folder, settings, screens and SDL. start and stop form a pair guarded by
 * started_, so a repeated call does nothing, and a start after a stop makes a new folder.
 */
#include "bench_env.h"

#include "common/host_services.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "screens/screen_routes.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sched.h>

namespace pilo::bench {
namespace fs = std::filesystem;

BenchEnv& BenchEnv::instance()
{
    static BenchEnv env;
    return env;
}

void BenchEnv::start()
{
    if (started_) {
        return;
    }
    started_ = true;
    // One core: the frame figures are what a single game thread costs.
    const int cpu = sched_getcpu();
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        // Pid 0 means the calling thread; threads it creates later inherit the same single core.
        sched_setaffinity(0, sizeof set, &set);
    }
    const char* assets = std::getenv("PILO_ASSETS");
    // An unset or empty PILO_ASSETS falls back to the path built into the program.
    assetRoot_ = assets && *assets ? assets : PILO_SOURCE_ASSETS;
    std::random_device rd;
    // The random suffix keeps runs at the same time out of each other's folders.
    dataDir_ = (fs::temp_directory_path() / ("pilo-bench-" + std::to_string(rd()))).string();
    fs::create_directories(dataDir_);

    // The game logs every missing picture; a figure run wants only its own lines.
    setLogSink([](LogLevel level, const std::string& tag, const std::string& text) {
        if (level >= LogLevel::Error) {
            std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
        }
    });
    auto& files = FileUtils::instance();
    files.setAssetRoot(assetRoot_);
    files.setWritablePath(dataDir_);
    SettingsStore::instance().setPath(dataDir_ + "/settings.sqlite");
    setCurrentLanguage("en");
    setHostServices(nullptr);
    registerAllScreens();

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // No subsystem is started here; the hint above takes effect when video is. A failure is only
    // printed, and the run goes on.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "pilo-bench: SDL failed to start: %s\n", SDL_GetError());
    }
}

void BenchEnv::stop()
{
    if (!started_) {
        return;
    }
    // The settings file lies in dataDir_, so the store is closed before the folder is removed.
    SettingsStore::instance().close();
    setLogSink(nullptr);
    SDL_Quit();
    std::error_code ec;
    // With the error code, a folder that can't be removed is left behind instead of throwing.
    fs::remove_all(dataDir_, ec);
    started_ = false;
}

} // namespace pilo::bench
