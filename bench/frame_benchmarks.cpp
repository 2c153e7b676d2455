// The busy frame: level 10, a half-full board, the falling block with its landing
// preview and the next blocks, three cleared lines flying off and a combo picture
// fading. Timed one frame at a time; a figure is the median frame.
#include "alloc_counter.h"
#include "busy_driver.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/director.h"
#include "figures.h"
#include "play_session.h"
#include "raw_replay.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace pilo::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNullCycles = 40;
constexpr int kSoftwareCycles = 10;

double microsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void busyFrameNull(benchmark::State& state)
{
    auto renderer = std::make_unique<NullRenderer>();
    NullRenderer* null = renderer.get();
    PlaySession s(std::move(renderer));
    BusyDriver busy(s, false);
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    uint64_t allocations = 0;
    size_t quads = 0, runs = 0;
    const unsigned long uploadsBefore = null->uploads();
    for (auto _ : state) {
        busy.next([&] {
            const uint64_t allocated = allocationsOnThisThread();
            const auto t0 = Clock::now();
            s.frame();
            const double us = microsSince(t0);
            allocations += allocationsOnThisThread() - allocated;
            state.SetIterationTime(us / 1e6);
            micros.push_back(us);
            quads += null->quadsLastFrame();
            runs += null->runsLastFrame();
        });
    }
    const unsigned long uploads = null->uploads() - uploadsBefore;
    // One more busy frame, recorded: how many textures its runs draw from, and how many
    // times over it covers the screen.
    null->setRecording(true);
    Director::instance().setMeasuresOverdraw(true);
    busy.next([&] { s.frame(); });
    const double overdraw = Director::instance().lastDrawStats().overdraw;
    Director::instance().setMeasuresOverdraw(false);
    std::vector<const Texture*> textures;
    for (const auto& q : null->lastFrame()) {
        if (std::find(textures.begin(), textures.end(), q.texture) == textures.end()) {
            textures.push_back(q.texture);
        }
    }
    const double frames = double(micros.size());
    const double us = median(micros);
    state.counters["median_us"] = us;
    auto& figures = Figures::instance();
    figures.record("busy_frame_us", us, "us", 1);
    figures.record("busy_frame_allocs", double(allocations) / frames, "allocations", 2);
    figures.record("busy_frame_quads", std::round(double(quads) / frames), "quads", 0);
    figures.record("busy_frame_draw_calls", std::round(double(runs) / frames), "calls", 0);
    figures.record("busy_frame_textures", double(textures.size()), "textures", 0);
    figures.record("busy_frame_uploads", double(uploads) / frames, "uploads", 2);
    figures.record("busy_frame_overdraw", overdraw, "x", 2);
}

// The sdl backend into a 640 x 960 software surface, against the same quads drawn with
// SDL_RenderGeometry alone. The quads come from a first pass on the null backend that
// sees the very same frames; the two are then timed in turn, frame by frame, so that
// both meet the same machine.
void busyFrameSoftware(benchmark::State& state)
{
    const int frames = int(state.max_iterations);
    std::optional<RawReplay> raw;
    // The same quads on a 1 x 1 target: what handing them to the backend costs, with
    // next to no pixels to fill.
    std::optional<RawReplay> submitOnly;
    double recordedFingerprint = 0;
    {
        auto renderer = std::make_unique<NullRenderer>();
        NullRenderer* null = renderer.get();
        null->setRecording(true);
        PlaySession s(std::move(renderer));
        BusyDriver busy(s, true);
        std::vector<RawReplay::Frame> recorded;
        for (int i = 0; i < frames; ++i) {
            busy.next([&] {
                s.frame();
                recorded.push_back(null->lastFrame());
            });
        }
        recordedFingerprint = busy.fingerprint();
        raw.emplace(recorded, int(PlaySession::kWindow.width), int(PlaySession::kWindow.height));
        submitOnly.emplace(recorded, 1, 1);
    }
    auto renderer = SdlRenderer::createOffscreen(int(PlaySession::kWindow.width),
                                                 int(PlaySession::kWindow.height));
    if (!renderer || !raw->ok() || !submitOnly->ok()) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    PlaySession s(std::move(renderer));
    BusyDriver busy(s, true);
    std::vector<double> engine, direct, submit;
    size_t i = 0;
    for (auto _ : state) {
        busy.next([&] {
            const auto t0 = Clock::now();
            s.frame();
            const double us = microsSince(t0);
            const auto t1 = Clock::now();
            raw->draw(i);
            direct.push_back(microsSince(t1));
            const auto t2 = Clock::now();
            submitOnly->draw(i++);
            submit.push_back(microsSince(t2));
            state.SetIterationTime(us / 1e6);
            engine.push_back(us);
        });
    }
    if (busy.fingerprint() != recordedFingerprint) {
        scenarioBroken("the software run saw other frames than the recorded ones");
    }
    const double engineUs = median(engine), rawUs = median(direct);
    state.counters["median_us"] = engineUs;
    state.counters["raw_median_us"] = rawUs;
    auto& figures = Figures::instance();
    figures.record("busy_frame_sw_us", engineUs, "us", 1);
    figures.record("raw_sw_us", rawUs, "us", 1);
    // The engine's own work (the null-backend frame: timers, actions, traversal, vertex
    // building) against what the backend spends taking the same quads in.
    const double submitUs = median(submit);
    figures.record("raw_submit_us", submitUs, "us", 1);
    if (figures.has("busy_frame_us")) {
        figures.record("engine_cpu_over_submit_ratio",
                       submitUs > 0 ? figures.value("busy_frame_us") / submitUs : 0, "x", 3);
    }
}

} // namespace

void registerFrameBenchmarks()
{
    benchmark::RegisterBenchmark("busy_frame/null", busyFrameNull)
        ->Iterations(kNullCycles * PlaySession::kBusyFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("busy_frame/sdl_software_vs_raw", busyFrameSoftware)
        ->Iterations(kSoftwareCycles * PlaySession::kBusyFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

} // namespace pilo::bench
