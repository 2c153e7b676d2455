// pilo-reliability: what tools/reliability/run.sh runs under the sanitizers.
//
//   soak [--blocks N] [--scenes N] [--seed S] [--progress N]   the autoplay tour
//   faults [--only NAME] [--jobs N]                            every fault, one child each
//   fault NAME                                                 one fault (a child)
//   power-loss [--kills N]                                     settings writers killed
//   settings-writer DIR ...                                    (a child of power-loss)
//
// Each prints "ROW" lines for the table and exits non-zero when something did not survive.
#include "common/game_context.h"
#include "engine/engine_context.h"
#include "faults.h"
#include "game_driver.h"
#include "power_loss.h"
#include "report.h"
#include "tour.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace pilo::reliability {
namespace {

// A negative figure is how MemoryFigures says there is no allocator count, so a build without the
// address sanitizer prints "n/a" instead of a size below zero.
std::string fmtBytes(long long bytes)
{
    if (bytes < 0) {
        return "n/a";
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    return buf;
}

std::string fmtKb(long kb)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", double(kb) / 1024.0);
    return buf;
}

// Runs the tour once and turns its result into three table rows: the tour itself, the live counts
// and the memory. The flags are read as name and value pairs, and an unknown name returns 2 before
// the disk is touched. After that it is 0 when the tour met its targets, no menu count differed
// and the heap stayed flat, else 1.
int soak(const std::vector<std::string>& args)
{
    TourConfig cfg;
    uint64_t seed = 20261223;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& f = args[i];
        const long v = std::atol(args[i + 1].c_str());
        if (f == "--blocks") {
            cfg.blocks = v;
        } else if (f == "--scenes") {
            cfg.scenes = v;
        } else if (f == "--seed") {
            seed = uint64_t(v);
        } else if (f == "--progress") {
            cfg.progressEvery = v;
        } else {
            std::fprintf(stderr, "soak: unknown flag %s\n", f.c_str());
            return 2;
        }
    }
    // The process id keeps soaks running side by side out of each other's data. The directory is
    // emptied first because ids are reused and an earlier process may have left one of the same
    // name.
    const auto data =
        std::filesystem::temp_directory_path() / ("pilo-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);

    TourResult r;
    size_t logLines = 0;
    {
        // The capture is built before the game and so destroyed after it, which keeps it in place
        // while the game shuts down. The count is copied out because the capture ends with this
        // block, and the data directory is removed only once the driver is gone.
        LogCapture log;
        GameDriver game({PILO_SOURCE_ASSETS, data.string(), seed, true, false});
        r = runTour(game, cfg);
        logLines = log.total();
    }
    std::filesystem::remove_all(data);

    const auto& a = r.arrivals;
    char figures[512];
    std::snprintf(figures, sizeof figures,
                  "%ld blocks dealt, %ld scene changes (menu %ld, options %ld, help %ld, stage "
                  "select %ld, play %ld: %ld classic + %ld action; %ld results, %ld pauses, %ld "
                  "switch presses); %ld frames in %.0f s; %zu warning lines",
                  r.blocks, r.scenes, a[size_t(ScreenKind::Menu)], a[size_t(ScreenKind::Options)],
                  a[size_t(ScreenKind::Help)], a[size_t(ScreenKind::StageSelect)],
                  a[size_t(ScreenKind::Play)], r.classicPlays, r.actionPlays, r.results, r.pauses,
                  r.switchPresses, r.frames, r.seconds, logLines);
    // The targets are lower bounds: the tour stops only on the menu, so it usually ends a little
    // above both.
    const bool played = !r.stuck && r.blocks >= cfg.blocks && r.scenes >= cfg.scenes;
    reportRow("soak", "autoplay tour of classic and action, headless",
              std::string(figures) + (r.stuck ? "; STUCK: " + r.stuckWhere : ""), played);

    const std::string counts =
        std::to_string(r.menuReturns) + " menu returns; start " + r.start.text() +
        (r.countMismatches
             ? "; " + std::to_string(r.countMismatches) + " differ, first " + r.firstMismatch
             : "; all equal");
    // At least one return is required, since a tour that stuck before its second menu has no
    // mismatch but has compared nothing either.
    reportRow("soak", "live nodes, textures, sprite frames back at each menu return", counts,
              r.countMismatches == 0 && r.menuReturns > 0);

    // The allocator's live bytes are the figure that must not creep; the resident set
    // also holds the sanitizer's quarantine.
    const long long heapGrowth = r.lastMemory.heapBytes - r.firstMemory.heapBytes;
    // The allowance is 2 MiB or a tenth of the first figure, whichever is larger. A first heap of
    // 10 MiB may grow by 2 MiB, one of 50 MiB by 5 MiB; a heap that shrank passes. Without
    // allocator figures there is nothing to judge and the row passes.
    const bool flat = r.firstMemory.heapBytes < 0 ||
                      heapGrowth <= std::max<long long>(2 << 20, r.firstMemory.heapBytes / 10);
    reportRow("soak", "memory over the run (first menu, last menu)",
              "resident " + fmtKb(r.firstMemory.residentKb) + " -> " +
                  fmtKb(r.lastMemory.residentKb) + " (peak " + fmtKb(r.peakResidentKb) +
                  "); live heap " + fmtBytes(r.firstMemory.heapBytes) + " -> " +
                  fmtBytes(r.lastMemory.heapBytes) + " (peak " + fmtBytes(r.peakHeapBytes) + ")",
              flat);
    return played && flat && r.countMismatches == 0 ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr, "usage: pilo-reliability soak|faults|fault NAME|power-loss [flags]\n");
    return 2;
}

} // namespace
} // namespace pilo::reliability

// Both contexts are built before any command is chosen and live until it returns; the game context
// goes first, being declared last. The commands that start this program again as a child are
// handed argv[0] as the path to run. A "fault" without a name falls through to the usage text.
int main(int argc, char** argv)
{
    using namespace pilo::reliability;
    pilo::EngineContext engine;
    pilo::GameContext game;
    if (argc < 2) {
        return usage();
    }
    const std::string cmd = argv[1];
    // With argc at least 2 the range is valid; a command without flags gives an empty list.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (cmd == "soak") {
        return soak(args);
    }
    if (cmd == "faults") {
        return runAllFaults(argv[0], args);
    }
    if (cmd == "fault" && !args.empty()) {
        return runFault(args[0]);
    }
    if (cmd == "power-loss") {
        return runPowerLoss(argv[0], args);
    }
    if (cmd == "settings-writer") {
        return runSettingsWriter(args);
    }
    return usage();
}
