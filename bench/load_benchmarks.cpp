// Loading: the play scene built while the caches are warm (the next level, a retry),
// and the play screen's sprite sheets read cold, against plain zlib on the same bytes.
#include "common/screen_registry.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/director.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "figures.h"
#include "play_session.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace pilo::bench {
namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The sheets the play screen loads on entry, at 640 x 960 (the same list, in the same
// order, as its field layout).
const std::vector<std::string>& playSheets()
{
    static const std::vector<std::string> sheets{
        "game_box_all-hd",     "combo_all-hd",      "level_num_all-hd",  "game_score_all-hd",
        "game_score_s_all-hd", "high_score_all-hd", "best_score_all-hd", "result_score_all-hd"};
    return sheets;
}

void playSceneBuild(benchmark::State& state)
{
    PlaySession s(std::make_unique<NullRenderer>());
    auto& d = Director::instance();
    std::vector<double> build;
    std::vector<double> toFirstFrame;
    for (auto _ : state) {
        // As the next level starts: built while the old play scene still runs.
        const auto t0 = Clock::now();
        Ref<Scene> next = buildScreen(ScreenId::Play);
        const double built = millisSince(t0);
        if (!next) {
            state.SkipWithError("the play scene did not build");
            return;
        }
        d.replaceScene(next);
        next.reset();
        s.frame(); // the old scene leaves, the new one enters
        s.frame(); // its first drawn frame
        const double total = millisSince(t0);
        state.SetIterationTime(built / 1e3);
        build.push_back(built);
        toFirstFrame.push_back(total);
    }
    state.counters["median_ms"] = median(build);
    Figures::instance().record("play_scene_build_ms", median(build), "ms", 2);
    Figures::instance().record("play_scene_to_first_frame_ms", median(toFirstFrame), "ms", 2);
}

void sheetsCold(benchmark::State& state)
{
    auto& d = Director::instance();
    d.reset();
    auto& frames = SpriteFrameCache::instance();
    auto& textures = TextureCache::instance();
    // As the play screen has it: sheet textures are premultiplied.
    textures.setPvrImagesHavePremultipliedAlpha(true);
    std::vector<double> samples;
    for (auto _ : state) {
        frames.removeAll();
        textures.removeAll();
        const auto t0 = Clock::now();
        for (const auto& sheet : playSheets()) {
            if (!frames.addSpriteFramesWithFile(sheet + ".plist", sheet + ".pvr.ccz")) {
                state.SkipWithError("a sheet did not load");
                return;
            }
        }
        const double ms = millisSince(t0);
        state.SetIterationTime(ms / 1e3);
        samples.push_back(ms);
    }
    frames.removeAll();
    textures.removeAll();
    state.counters["median_ms"] = median(samples);
    Figures::instance().record("sheets_cold_ms", median(samples), "ms", 2);
}

// Plain zlib: the compressed streams of the same textures, already in memory, inflated
// into buffers of their final size that are made afresh each time, as a loader must.
void inflateFloor(benchmark::State& state)
{
    struct Stream {
        std::vector<uint8_t> bytes;
        uLongf length;
    };
    std::vector<Stream> streams;
    auto& files = FileUtils::instance();
    for (const auto& sheet : playSheets()) {
        auto data = files.getFileData(files.fullPathForFilename(sheet + ".pvr.ccz"));
        if (!data || data->size() < 16) {
            state.SkipWithError("a sheet texture is missing");
            return;
        }
        const uint8_t* h = data->data();
        const uLongf length =
            uLongf(h[12]) << 24 | uLongf(h[13]) << 16 | uLongf(h[14]) << 8 | h[15];
        streams.push_back({std::vector<uint8_t>(data->begin() + 16, data->end()), length});
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const auto& s : streams) {
            auto out = std::make_unique_for_overwrite<uint8_t[]>(s.length);
            uLongf got = s.length;
            if (uncompress(out.get(), &got, s.bytes.data(), uLong(s.bytes.size())) != Z_OK ||
                got != s.length) {
                state.SkipWithError("zlib could not inflate a sheet texture");
                return;
            }
            benchmark::DoNotOptimize(out.get());
        }
        const double ms = millisSince(t0);
        state.SetIterationTime(ms / 1e3);
        samples.push_back(ms);
    }
    state.counters["median_ms"] = median(samples);
    auto& figures = Figures::instance();
    figures.record("inflate_floor_ms", median(samples), "ms", 2);
    if (figures.has("sheets_cold_ms") && median(samples) > 0) {
        figures.record("sheets_cold_over_floor", figures.value("sheets_cold_ms") / median(samples),
                       "x", 3);
    }
}

} // namespace

void registerLoadBenchmarks()
{
    benchmark::RegisterBenchmark("load/play_scene_warm", playSceneBuild)
        ->Iterations(30)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/sheets_cold", sheetsCold)
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/inflate_floor", inflateFloor)
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace pilo::bench
