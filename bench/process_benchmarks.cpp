// Figures of the real desktop program, run as a child process: the time from its start
// to its first drawn frame (the splash), and the peak memory of a headless classic game.
#include "bench_env.h"
#include "figures.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pilo::bench {
namespace {
namespace fs = std::filesystem;

int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct ChildResult {
    bool ok = false;
    int64_t startNs = 0;
    int64_t presentNs = 0; // 0 when the probe wrote nothing
};

// Runs the program with the arguments; its output goes nowhere. With `probe`, the time
// of its first presented frame comes back through a pipe.
ChildResult runProgram(const std::vector<std::string>& args, bool probe)
{
    ChildResult result;
    int fds[2] = {-1, -1};
    if (probe && pipe2(fds, O_CLOEXEC) != 0) {
        return result;
    }
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        envStrings.emplace_back(*e);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (probe) {
        // The write end survives exec under a known number.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        envStrings.push_back("PILO_PRESENT_PROBE_FD=3");
        envStrings.push_back("LD_PRELOAD=" + BenchEnv::instance().presentProbe);
    }
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    result.startNs = monotonicNs();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (probe) {
        close(fds[1]);
    }
    if (spawned != 0) {
        if (probe) {
            close(fds[0]);
        }
        std::fprintf(stderr, "pilo-bench: cannot start %s\n", argv[0]);
        return result;
    }
    if (probe) {
        int64_t stamp = 0;
        if (read(fds[0], &stamp, sizeof stamp) == ssize_t(sizeof stamp)) {
            result.presentNs = stamp;
        }
        close(fds[0]);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return result;
    }
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.ok) {
        std::fprintf(stderr, "pilo-bench: %s ended with status %d\n", argv[0], status);
    }
    return result;
}

// The real program, headless: one frame, then the screenshot draws it. A headless run
// draws only the frames a screenshot asks for, so that is its first drawn frame.
void startupFirstFrame(benchmark::State& state)
{
    const auto& env = BenchEnv::instance();
    const fs::path dir = fs::path(env.dataDir()) / "startup";
    fs::create_directories(dir);
    const std::vector<std::string> args{env.program,    "--headless",
                                        "--frames",     "1",
                                        "--screenshot", (dir / "x.png").string(),
                                        "--data-dir",   (dir / "data").string(),
                                        "--assets",     env.assetRoot()};
    // The first run makes the settings store; a player's later starts find it.
    runProgram(args, true);
    std::vector<double> samples;
    for (auto _ : state) {
        const ChildResult r = runProgram(args, true);
        if (!r.ok || r.presentNs == 0) {
            state.SkipWithError("the program did not draw its first frame");
            return;
        }
        const double ms = double(r.presentNs - r.startNs) / 1e6;
        state.SetIterationTime(ms / 1e3);
        samples.push_back(ms);
    }
    state.counters["median_ms"] = median(samples);
    Figures::instance().record("headless_first_frame_ms", median(samples), "ms", 1);
}

// The peak memory of a command, measured from a small helper process (this binary run
// with --peak-rss-of): a child's peak counts what its parent held when it was started,
// and the benchmark process itself holds the game it has just measured.
long peakRssKbOf(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    std::vector<std::string> helper{"/proc/self/exe", "--peak-rss-of"};
    helper.insert(helper.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : helper) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    std::string out;
    char buf[64];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        out.append(buf, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::atol(out.c_str());
}

// A classic game played by the autoplayer from the main menu, headless at 640 x 960,
// drawing a frame every ten seconds of play so that its pictures are uploaded too.
void playPeakRss(benchmark::State& state)
{
    const auto& env = BenchEnv::instance();
    const fs::path dir = fs::path(env.dataDir()) / "rss";
    fs::create_directories(dir);
    const fs::path script = dir / "play.txt";
    {
        std::ofstream out(script);
        for (int i = 0; i < 6; ++i) {
            out << "wait 600\nscreenshot " << (dir / "shot.png").string() << "\n";
        }
    }
    const std::vector<std::string> args{env.program,
                                        "--headless",
                                        "--window",
                                        "640x960",
                                        "--autoplay",
                                        "--frames",
                                        "3700",
                                        "--script",
                                        script.string(),
                                        "--data-dir",
                                        (dir / "data").string(),
                                        "--assets",
                                        env.assetRoot()};
    long most = 0;
    for (auto _ : state) {
        const long kb = peakRssKbOf(args);
        if (kb <= 0) {
            state.SkipWithError("the headless game did not finish");
            return;
        }
        most = std::max(most, kb);
    }
    const double mb = double(most) / 1024.0;
    state.counters["peak_rss_mb"] = mb;
    Figures::instance().record("headless_play_peak_rss_mb", mb, "MB", 1);
}

} // namespace

int runForPeakRss(char** argv)
{
    const pid_t pid = fork();
    if (pid < 0) {
        return 1;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

void registerProcessBenchmarks()
{
    benchmark::RegisterBenchmark("process/startup_first_frame", startupFirstFrame)
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Each run plays other games (the program seeds itself): the figure is the worst.
    benchmark::RegisterBenchmark("process/play_peak_rss", playPeakRss)->Iterations(3);
}

} // namespace pilo::bench
