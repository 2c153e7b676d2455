// Figures that count rather than time: heap allocations in a frame where nothing
// changes, and the frames between a touch and the block drawn in its new place.
#include "alloc_counter.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/director.h"
#include "figures.h"
#include "play_session.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace pilo::bench {
namespace {

// Two fall intervals of a quiet board: the frames in between are steady (nothing on
// the screen changes); the frames in which the block steps down are counted apart.
constexpr int kQuietFrames = 60;

void steadyFrameAllocations(benchmark::State& state)
{
    auto renderer = std::make_unique<NullRenderer>();
    PlaySession s(std::move(renderer));
    // One full drop first, so every buffer of the frame path has met a busy frame.
    s.armClear();
    s.dropBlock();
    s.settle();
    s.waitForFallStep();
    s.waitForFallStep();
    PlayLayer* p = s.play();
    uint64_t steadyMost = 0;
    uint64_t stepMost = 0;
    int steadyFrames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQuietFrames; ++i) {
            const int y = p->state().block.cells[0].y;
            const uint64_t before = allocationsOnThisThread();
            s.frame();
            const uint64_t n = allocationsOnThisThread() - before;
            if (p->state().block.cells[0].y == y) {
                steadyMost = std::max(steadyMost, n);
                ++steadyFrames;
            } else {
                stepMost = std::max(stepMost, n);
            }
        }
    }
    if (Director::instance().actionManager().size() != 0 || steadyFrames < kQuietFrames - 4) {
        scenarioBroken("the quiet frames were not quiet");
    }
    state.counters["steady_allocs_max"] = double(steadyMost);
    state.counters["fall_step_allocs_max"] = double(stepMost);
    Figures::instance().record("steady_frame_allocs", double(steadyMost), "allocations", 0);
    Figures::instance().record("fall_step_frame_allocs", double(stepMost), "allocations", 0);
}

// The quad a sprite draws, as the render queue would put it in target pixels.
struct ExpectedQuad {
    const Texture* texture;
    Vec2 first, third; // corners 0 and 2
};

ExpectedQuad expectedQuad(const Sprite& s)
{
    const Size content = s.contentSize();
    const Rect rect = s.textureRect();
    Vec2 trim{(content.width - rect.size.width) / 2, (content.height - rect.size.height) / 2};
    if (const SpriteFrame* f = s.displayFrame()) {
        trim = trim + f->offset();
    }
    const Affine toWorld = s.nodeToWorldTransform();
    const Vec2 a = toWorld.apply(trim);
    const Vec2 c = toWorld.apply(trim + Vec2{rect.size.width, rect.size.height});
    auto& d = Director::instance();
    const float sx = d.winSizeInPixels().width / d.winSize().width;
    const float sy = d.winSizeInPixels().height / d.winSize().height;
    const float h = d.winSizeInPixels().height;
    return {s.texture(), {a.x * sx, h - a.y * sy}, {c.x * sx, h - c.y * sy}};
}

bool near(float x, float y, Vec2 p)
{
    return std::fabs(x - p.x) < 0.05f && std::fabs(y - p.y) < 0.05f;
}

// Every cell of the falling block is drawn, opaque, where its sprite now is.
bool frameShowsBlock(const NullRenderer& r, const PlayLayer& p)
{
    for (const auto& sprite : p.board().blockSprites()) {
        const ExpectedQuad e = expectedQuad(*sprite);
        const auto& quads = r.lastFrame();
        const bool found = std::any_of(quads.begin(), quads.end(), [&](const auto& q) {
            const Vertex& v0 = q.quad.v[0];
            const Vertex& v2 = q.quad.v[2];
            return q.texture == e.texture && v0.color.a == 255 && near(v0.x, v0.y, e.first) &&
                   near(v2.x, v2.y, e.third);
        });
        if (!found) {
            return false;
        }
    }
    return true;
}

void inputLatency(benchmark::State& state)
{
    auto renderer = std::make_unique<NullRenderer>();
    NullRenderer* null = renderer.get();
    PlaySession s(std::move(renderer));
    null->setRecording(true);
    s.armClear();
    s.dropBlock();
    s.settle();
    int worst = 0;
    int trials = 0;
    for (auto _ : state) {
        for (int trial = 0; trial < 12; ++trial) {
            if (s.play()->state().block.cells[0].y < 12) {
                s.dealBlock(trial % 9); // long before it could land
            }
            s.waitForFallStep();
            s.frames(1 + trial % 4);
            PlayLayer* p = s.play();
            if (!frameShowsBlock(*null, *p)) {
                scenarioBroken("the drawn frame does not show the falling block");
            }
            const bool right = trial % 2 == 0 ? p->state().canMove(1) : !p->state().canMove(-1);
            const int x = p->state().block.cells[0].x;
            s.tap(right ? PlaySession::Control::Right : PlaySession::Control::Left);
            if (p->state().block.cells[0].x == x) {
                scenarioBroken("the tap did not move the block");
            }
            int latency = 0;
            for (;; ++latency) {
                s.frame();
                if (frameShowsBlock(*null, *p)) {
                    break;
                }
                if (latency > 10) {
                    scenarioBroken("the moved block is never drawn");
                }
            }
            worst = std::max(worst, latency);
            ++trials;
        }
    }
    state.counters["worst_frames"] = worst;
    Figures::instance().record("input_latency_frames", worst, "frames", 0);
}

} // namespace

void registerProbeBenchmarks()
{
    benchmark::RegisterBenchmark("steady_frame/allocations", steadyFrameAllocations)->Iterations(1);
    benchmark::RegisterBenchmark("input/latency", inputLatency)->Iterations(1);
}

} // namespace pilo::bench
