// The desktop program in a real window on the X display (bench/run.sh starts Xvfb when
// there is none), as a player meets it: the time to the first frame on screen, and the
// whole process's CPU seconds per second of wall time and peak resident memory in the
// menu, in play, paused, on a still screen and with the window unmapped.
#include "bench_env.h"
#include "figures.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pilo::bench {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough to even out the frames; short enough for a run of ten of them.
constexpr auto kSample = 4s;

int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool haveDisplay()
{
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// The program in a window, its output dropped; ended on destruction.
class WindowedRun {
public:
    WindowedRun(std::vector<std::string> args, int probeFd = -1,
                std::vector<std::string> extraEnv = {})
    {
        std::vector<std::string> env = std::move(extraEnv);
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) {
                env.emplace_back(*e);
            }
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (probeFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, probeFd, 3);
            env.push_back("PILO_PRESENT_PROBE_FD=3");
            env.push_back("LD_PRELOAD=" + BenchEnv::instance().presentProbe);
        }
        std::vector<char*> argv, envp;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        startNs_ = monotonicNs();
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~WindowedRun() { stop(); }
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    bool alive() const { return pid_ > 0 && ::kill(pid_, 0) == 0 && !exited_; }
    pid_t pid() const { return pid_; }
    int64_t startNs() const { return startNs_; }

    // utime + stime of every thread, in seconds.
    double cpuSeconds() const
    {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(in, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            return -1;
        }
        std::istringstream fields(line.substr(close + 2));
        std::string f;
        double utime = 0, stime = 0;
        // Fields after the name start at 3 (state); utime and stime are 14 and 15.
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) {
                utime = std::atof(f.c_str());
            } else if (i == 15) {
                stime = std::atof(f.c_str());
            }
        }
        return (utime + stime) / double(sysconf(_SC_CLK_TCK));
    }

    double peakRssMb() const
    {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("VmHWM:", 0) == 0) {
                return std::atof(line.c_str() + 6) / 1024.0;
            }
        }
        return -1;
    }

    // Waits for the program to end by itself; false when it failed or took too long.
    bool waitExit(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    void stop()
    {
        if (pid_ <= 0 || exited_) {
            return;
        }
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 400 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(5ms);
        }
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        exited_ = true;
    }

private:
    pid_t pid_ = -1;
    int64_t startNs_ = 0;
    bool exited_ = false;
};

// The "kind: bytes" lines the program writes at its end to PILO_MEMORY_REPORT.
std::vector<std::pair<std::string, double>> readMemoryReport(const fs::path& file)
{
    std::vector<std::pair<std::string, double>> kinds;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            kinds.emplace_back(line.substr(0, colon), std::atof(line.c_str() + colon + 1));
        }
    }
    return kinds;
}

std::string sizeName(int w, int h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

std::vector<std::string> programArgs(const std::string& window, const std::string& dataDir)
{
    const auto& env = BenchEnv::instance();
    return {env.program, "--window", window, "--data-dir", dataDir, "--assets", env.assetRoot()};
}

fs::path runDir(const std::string& name)
{
    const fs::path dir = fs::path(BenchEnv::instance().dataDir()) / "window" / name;
    fs::create_directories(dir);
    return dir;
}

// From the start of the process to its first present, in a window at 480 x 800.
void windowFirstFrame(benchmark::State& state)
{
    if (!haveDisplay()) {
        state.SkipWithError("no X display (bench/run.sh starts Xvfb)");
        return;
    }
    const fs::path dir = runDir("startup");
    auto args = programArgs("480x800", (dir / "data").string());
    args.insert(args.end(), {"--frames", "1"});
    std::vector<double> samples;
    bool first = true;
    for (auto _ : state) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        WindowedRun run(args, fds[1]);
        close(fds[1]);
        int64_t stamp = 0;
        const bool stamped = read(fds[0], &stamp, sizeof stamp) == ssize_t(sizeof stamp);
        close(fds[0]);
        const bool ok = run.waitExit(30s);
        if (!stamped || !ok) {
            state.SkipWithError("the program did not present a frame in a window");
            return;
        }
        const double ms = double(stamp - run.startNs()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        // The first start makes the settings store; a player's later starts find it.
        if (!first) {
            samples.push_back(ms);
        }
        first = false;
    }
    Figures::instance().record("window_first_frame_ms", median(samples), "ms", 1);
}

// One state of the game, reached by a script (or the autoplayer) and then left alone.
struct Scene {
    const char* name;
    std::vector<std::string> extraArgs; // a "{script}" entry becomes the script's path
    std::string script;
    std::chrono::seconds settle;
    bool unmap = false;
};

const std::vector<Scene>& scenes()
{
    // Taps are in the 320 x 480 base units, y up: classic, then P to pause; action, which
    // leads to the stage select (its buttons sit on the design grid at every size).
    static const std::vector<Scene> all = {
        {"menu", {}, "", 6s},
        {"play", {"--autoplay"}, "", 8s},
        {"paused",
         {"--script", "{script}"},
         "wait 300\ntap 160 280\nwait 240\nkey p\nwait 999999\n",
         11s},
        {"still", {"--script", "{script}"}, "wait 300\ntap 160 220\nwait 999999\n", 10s},
        {"hidden", {}, "", 6s, true},
        // The GL ES renderer asked for by name: on a machine without a graphics device
        // the default draws in software, and this is what GL would cost there.
        {"menu_gles", {"--renderer", "gles"}, "", 6s},
        {"play_gles", {"--autoplay", "--renderer", "gles"}, "", 8s},
    };
    return all;
}

// Unmaps every window of the process (the window system's "hidden").
bool unmapWindowsOf(pid_t pid)
{
    const std::string cmd = "xdotool search --pid " + std::to_string(pid) +
                            " 2>/dev/null | xargs -r -n1 xdotool windowunmap 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

void windowCpu(benchmark::State& state, int w, int h)
{
    if (!haveDisplay()) {
        state.SkipWithError("no X display (bench/run.sh starts Xvfb)");
        return;
    }
    const std::string size = sizeName(w, h);
    for (auto _ : state) {
        for (const Scene& scene : scenes()) {
            const fs::path dir = runDir(std::string(scene.name) + "-" + size);
            const fs::path script = dir / "script.txt";
            std::ofstream(script) << scene.script;
            auto args = programArgs(size, (dir / "data").string());
            for (const auto& a : scene.extraArgs) {
                args.push_back(a == "{script}" ? script.string() : a);
            }
            const fs::path report = dir / "memory.txt";
            fs::remove(report);
            WindowedRun run(args, -1, {"PILO_MEMORY_REPORT=" + report.string()});
            // Scripted waits count frames, and large frames come slower under software GL.
            const double slower = double(w) * double(h) > 1e6 ? 2.5 : 1.0;
            std::this_thread::sleep_for(
                std::chrono::duration<double>(double(scene.settle.count()) * slower));
            if (scene.unmap && !unmapWindowsOf(run.pid())) {
                std::fprintf(stderr, "pilo-bench: xdotool could not unmap the window\n");
                continue;
            }
            if (scene.unmap) {
                std::this_thread::sleep_for(1s);
            }
            if (!run.alive()) {
                std::fprintf(stderr, "pilo-bench: the program ended early in %s\n", scene.name);
                continue;
            }
            const double before = run.cpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kSample);
            const double cpu = run.cpuSeconds() - before;
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            Figures::instance().record(std::string("window_cpu_") + scene.name + "_" + size,
                                       cpu / wall, "cpu_s/s", 3);
            const std::string name = scene.name;
            if (name.starts_with("menu") || name.starts_with("play")) {
                Figures::instance().record(std::string("window_peak_rss_") + scene.name + "_" +
                                               size,
                                           run.peakRssMb(), "MB", 1);
                // What it held at the end of the sample, by kind.
                run.stop();
                for (const auto& [kind, bytes] : readMemoryReport(report)) {
                    if (kind == "textures" || kind == "sounds" || kind == "code" ||
                        kind == "other") {
                        Figures::instance().record("window_memory_" + kind + "_" + name + "_" +
                                                       size,
                                                   bytes / (1024.0 * 1024.0), "MB", 1);
                    }
                }
            }
        }
    }
}

} // namespace

void registerWindowBenchmarks()
{
    benchmark::RegisterBenchmark("window/first_frame", windowFirstFrame)
        ->Iterations(8)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (auto [w, h] : {std::pair{480, 800}, std::pair{1080, 1920}}) {
        benchmark::RegisterBenchmark(("window/cpu_" + sizeName(w, h)).c_str(),
                                     [w, h](benchmark::State& s) { windowCpu(s, w, h); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
}

} // namespace pilo::bench
