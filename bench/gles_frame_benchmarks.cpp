// The busy frame at 640 x 960 through the GL ES backend on a real context (Mesa's
// EGL, surfaceless; llvmpipe here), against the same quads submitted by a bare GL
// loop, and against the SDL software frame timed earlier in the same run.
#include "busy_driver.h"
#include "engine/backend/gles/egl_offscreen_context.h"
#include "engine/backend/gles/gles_renderer.h"
#include "figures.h"
#include "play_session.h"
#include "raw_gl_replay.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace pilo::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCycles = 10;

double microsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void busyFrameGles(benchmark::State& state)
{
    const int w = int(PlaySession::kWindow.width), h = int(PlaySession::kWindow.height);
    // Mesa's software rasteriser whatever GPU is there, so figures compare across machines.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    auto context = EglOffscreenContext::create(w, h);
    if (!context) {
        state.SkipWithError("no GL ES context from EGL");
        return;
    }
    const int frames = int(state.max_iterations);
    std::optional<RawGlReplay> raw;
    {
        auto renderer = std::make_unique<NullRenderer>();
        NullRenderer* null = renderer.get();
        null->setRecording(true);
        PlaySession s(std::move(renderer));
        BusyDriver busy(s, false);
        std::vector<RawGlReplay::Frame> recorded;
        for (int i = 0; i < frames; ++i) {
            busy.next([&] {
                s.frame();
                recorded.push_back(null->lastFrame());
            });
        }
        raw.emplace(recorded, w, h);
    }
    auto renderer = GlesRenderer::create({});
    if (!renderer || !raw->ok()) {
        state.SkipWithError("the GL ES renderer or the raw loop could not be set up");
        return;
    }
    GlesRenderer* gles = renderer.get();
    PlaySession s(std::move(renderer));
    BusyDriver busy(s, false);
    std::vector<double> engine, direct;
    const unsigned long uploadsBefore = gles->textureUploads();
    size_t i = 0;
    for (auto _ : state) {
        busy.next([&] {
            const auto t0 = Clock::now();
            s.frame();
            glFinish(); // the frame counts once its pixels are there
            const double us = microsSince(t0);
            const auto t1 = Clock::now();
            raw->draw(i++);
            direct.push_back(microsSince(t1));
            state.SetIterationTime(us / 1e6);
            engine.push_back(us);
        });
    }
    const double engineUs = median(engine), rawUs = median(direct);
    auto& figures = Figures::instance();
    figures.record("busy_frame_gles_us", engineUs, "us", 1);
    figures.record("raw_gles_us", rawUs, "us", 1);
    figures.record("gles_overhead_ratio", rawUs > 0 ? engineUs / rawUs : 0, "x", 3);
    figures.record("gles_uploads_per_frame",
                   double(gles->textureUploads() - uploadsBefore) / double(engine.size()),
                   "uploads", 2);
    if (figures.has("busy_frame_sw_us") && engineUs > 0) {
        figures.record("gles_speedup_vs_sdl_sw", figures.value("busy_frame_sw_us") / engineUs, "x",
                       2);
    }
}

} // namespace

void registerGlesFrameBenchmarks()
{
    benchmark::RegisterBenchmark("busy_frame/gles_vs_raw_gl", busyFrameGles)
        ->Iterations(kCycles * PlaySession::kBusyFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

} // namespace pilo::bench
