// Plays every action stage headless several times with the autoplayer and prints,
// per stage, the wins out of the tries and the least time left; then the classic
// figure and the planner's speed. Exit status 0 when every stage passes.
#include "autoplay/planner/planner.h"
#include "stage_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The defaults of a full run. Both stage bounds are included, and pace is the number of frames per
// move handed to the autoplayer.
struct Args {
    int tries = 5;
    int first = 1, last = 80;
    int classicGames = 5;
    int pace = 6;
    float margin = 10; // seconds a won stage must leave on the clock at the least
    std::string assets = PILO_SOURCE_ASSETS;
};

// Every option takes a value, so one standing last without it falls through to the final branch
// and is refused like an unknown word. atoi gives 0 for text that is no number, so "--tries x"
// plays one try.
bool parse(int argc, char** argv, Args& a)
{
    for (int i = 1; i < argc; ++i) {
        const std::string f = argv[i];
        const bool hasValue = i + 1 < argc;
        if (f == "--tries" && hasValue) {
            a.tries = std::max(1, std::atoi(argv[++i]));
        } else if (f == "--stages" && hasValue) {
            // One number is enough for sscanf: "12" changes only the start and keeps the end as it
            // was, 80 by default. "20-5" becomes stage 20 alone, and "0-200" is clamped to 1-80.
            if (std::sscanf(argv[++i], "%d-%d", &a.first, &a.last) < 1) {
                return false;
            }
            if (a.last < a.first) {
                a.last = a.first;
            }
            a.first = std::clamp(a.first, 1, 80);
            a.last = std::clamp(a.last, 1, 80);
        } else if (f == "--classic-games" && hasValue) {
            a.classicGames = std::max(0, std::atoi(argv[++i]));
        } else if (f == "--pace" && hasValue) {
            a.pace = std::max(1, std::atoi(argv[++i]));
        } else if (f == "--margin" && hasValue) {
            a.margin = float(std::atof(argv[++i]));
        } else if (f == "--assets" && hasValue) {
            a.assets = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// Times only the planner's choose call over 301 positions and returns the median, which a few slow
// calls hardly move.
double chooseMedianMicros()
{
    using namespace pilo::autoplay;
    // A middling board with holes; the figure is the planner's own cost.
    Situation s;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 10; ++c) {
            // Leaves one hole in each of the eight rows, at the column equal to the row: row 1,
            // column 1 gives 7 + 3 = 10.
            if ((c * 7 + r * 3) % 10 != 0) {
                s.grid.set(r, c);
            }
        }
    }
    Planner planner;
    std::vector<double> us;
    for (int i = 0; i < 301; ++i) {
        s.current = pilo::rules::spawnPiece(i % 9);
        // The offset of 4 modulo 9 keeps the held type different from the current one: 0 goes with
        // 4, 8 with 3.
        s.heldType = (i + 4) % 9;
        const auto t0 = std::chrono::steady_clock::now();
        const auto c = planner.choose(s);
        const auto t1 = std::chrono::steady_clock::now();
        // A position with no answer is left out of the samples; with none left the figure is 0.
        if (!c) {
            continue;
        }
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    return us.empty() ? 0 : us[us.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    Args a;
    if (!parse(argc, argv, a)) {
        std::fprintf(stderr, "usage: pilo-proof [--tries N] [--stages A-B] [--classic-games N] "
                             "[--pace FRAMES] [--margin SECONDS] [--assets DIR]\n");
        return 2;
    }
    std::printf("stage  wins/tries  least_time_left_s\n");
    int failing = 0;
    for (int stage = a.first; stage <= a.last; ++stage) {
        int wins = 0;
        // Starts above any real clock so that the first win replaces it.
        float least = 1e9f;
        for (int t = 0; t < a.tries; ++t) {
            pilo::proof::RunConfig cfg;
            cfg.framesPerMove = a.pace;
            // The seed depends on stage and try alone, so a rerun repeats it: stage 1 gives 7936
            // for its first try and 112665 for its second.
            cfg.seed = uint64_t(stage) * 7919u + uint64_t(t) * 104729u + 17u;
            const auto r = pilo::proof::playOnce(a.assets, stage, cfg);
            if (r.won) {
                ++wins;
                least = std::min(least, r.timeLeft);
            }
        }
        // Needs more than half the tries won, 3 of 5 or 3 of 4, and the slowest win must still
        // keep the margin, so one narrow win fails the stage.
        const bool pass = wins * 2 > a.tries && least >= a.margin;
        failing += !pass;
        // The time is cut to whole seconds for print only: 9.8 shows as 9, while the test above
        // uses the full value.
        std::printf("%5d  %4d/%-5d  %s%s\n", stage, wins, a.tries,
                    wins ? std::to_string(int(least)).c_str() : "-", pass ? "" : "  FAIL");
    }

    if (a.classicGames > 0) {
        double levels = 0, lines = 0;
        for (int g = 0; g < a.classicGames; ++g) {
            pilo::proof::RunConfig cfg;
            cfg.framesPerMove = a.pace;
            cfg.seed = 5000u + uint64_t(g);
            // Stage 0 selects the classic game. Its averages are printed but do not touch the exit
            // status.
            const auto r = pilo::proof::playOnce(a.assets, 0, cfg);
            levels += r.level;
            lines += r.lines;
        }
        std::printf("classic_avg_level: %.1f levels\n", levels / a.classicGames);
        std::printf("classic_avg_lines: %.1f lines\n", lines / a.classicGames);
    }
    std::printf("choose_median_us: %.1f us\n", chooseMedianMicros());
    std::printf("stages_passing: %d of %d\n", (a.last - a.first + 1) - failing,
                a.last - a.first + 1);
    return failing == 0 ? 0 : 1;
}
