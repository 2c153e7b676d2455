/*
 * Checks the frame timing history and the on-screen figures built on it. The first tests feed
 * times and phase calls by hand, with the overlay reading a clock that the test moves. Later ones
 * run whole frames through the engine harness and look at what reached the renderer: the overlay's
 * quads must follow the scene's, and its figures must describe the scene alone. A frame goes from
 * frameStarted through update, drawing and presenting to frameFinished, and that last call adds
 * the sample.
 */
#include "engine/debug_overlay.h"
#include "engine/render_queue.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/tiny_font.h"
#include "harness/engine_harness.h"

#include <gtest/gtest.h>
#include <set>

namespace pilo {
namespace {

TEST(FrameStats, RateCountsTheFramesOfTheLastSecond)
{
    struct Case {
        double interval;
        int frames;
        float expected;
    };
    // The rate is intervals over time, so three frames 2 s apart give 0.5 although no two of them
    // fall within one second. A single frame spans no interval and gives 0.
    for (const Case& c : {Case{1.0 / 60, 200, 60}, Case{1.0 / 30, 90, 30}, Case{0.25, 10, 4},
                          Case{2.0, 3, 0.5f}, Case{1.0 / 60, 1, 0}}) {
        FrameStats s;
        for (int i = 0; i < c.frames; ++i) {
            s.record(100.0 + i * c.interval, {});
        }
        EXPECT_NEAR(s.framesPerSecond(), c.expected, c.expected * 0.02f + 1e-4f)
            << c.interval << " x " << c.frames;
    }
}

TEST(FrameStats, KeepsTheNewestFramesOnceTheHistoryIsFull)
{
    FrameStats s;
    const size_t total = FrameStats::kHistory + 7;
    for (size_t i = 0; i < total; ++i) {
        s.record(double(i), {float(i), 0, 0});
    }
    ASSERT_EQ(s.size(), FrameStats::kHistory);
    // Index 0 is the newest sample. Samples 0 to 6 have been overwritten, so the oldest one left,
    // at index kHistory - 1, carries the value 7.
    EXPECT_FLOAT_EQ(s.sample(0).updateMs, float(total - 1));
    EXPECT_FLOAT_EQ(s.sample(FrameStats::kHistory - 1).updateMs,
                    float(total - FrameStats::kHistory));
}

TEST(DebugOverlay, TimesEachPhaseAndLeavesOutDrawsBetweenFrames)
{
    double t = 10;
    // The clock captures t by reference, so each addition to t moves the overlay's time. It counts
    // seconds, while the samples hold milliseconds: 0.002 becomes 2.
    DebugOverlay o([&] { return t; });
    o.frameStarted();
    t += 0.002;
    o.updateFinished();
    t += 0.001; // between update and drawing: counted in no phase
    o.drawStarted();
    t += 0.005;
    o.sceneSubmitted(40, 3);
    t += 0.0005; // the overlay drawing itself
    o.presentStarted();
    t += 0.004;
    o.presentFinished();
    o.frameFinished();
    ASSERT_EQ(o.stats().size(), 1u);
    EXPECT_NEAR(o.stats().sample(0).updateMs, 2, 1e-3);
    EXPECT_NEAR(o.stats().sample(0).submitMs, 5, 1e-3);
    EXPECT_NEAR(o.stats().sample(0).presentMs, 4, 1e-3);

    // A screenshot's draw outside any frame updates the counts but adds no sample.
    o.drawStarted();
    // No frameStarted came before this draw, so these 50 ms belong to no sample and frameFinished
    // must add none.
    t += 0.05;
    o.sceneSubmitted(7, 1);
    o.presentStarted();
    o.presentFinished();
    o.frameFinished();
    EXPECT_EQ(o.stats().size(), 1u);
    EXPECT_EQ(o.stats().quads(), 7u);
    EXPECT_EQ(o.stats().drawCalls(), 1u);
}

TEST(DebugOverlay, EveryCharacterItPrintsHasAGlyph)
{
    DebugOverlay o;
    for (const auto& line : o.lines()) {
        for (char c : line.text) {
            EXPECT_NE(tinyGlyph(c), nullptr) << "'" << c << "' in " << line.text;
        }
    }
    // Keyed by the glyph's five row bytes: insert reports false when two characters share a shape
    // and could not be told apart on screen.
    std::set<std::array<uint8_t, 5>> shapes;
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.:/-%")) {
        ASSERT_NE(tinyGlyph(c), nullptr) << c;
        EXPECT_TRUE(shapes.insert(tinyGlyph(c)->rows).second) << "'" << c << "' looks like another";
    }
    EXPECT_EQ(tinyGlyph('m'), tinyGlyph('M'));
    EXPECT_EQ(tinyGlyph('#'), nullptr);
}

struct Drawn {
    size_t quads = 0;
    size_t solidAfterScene = 0;
};

Ref<Scene> sceneOfLayers(int n)
{
    auto s = Scene::create();
    // Translucent, so that none covers another and every layer is drawn.
    for (int i = 0; i < n; ++i) {
        // Red is 40 times the index, so a recorded quad tells which layer it came from: 0, 40, 80.
        // It stays below 256 for up to seven layers.
        s->addChild(LayerColor::create({uint8_t(40 * i), 80, 120, 200}));
    }
    return s;
}

TEST(DebugOverlay, OffDrawsOnlyTheSceneOnDrawsOnTopAndCountsTheSceneAlone)
{
    testing::EngineHarness h;
    h.renderer().setRecording(true);
    auto& d = Director::instance();
    d.runWithScene(sceneOfLayers(3));
    // Taken before the overlay exists, so that equal counts later prove it makes no nodes or
    // textures.
    const int nodes = Node::liveCount(), textures = Texture::liveCount();
    h.step(3);
    const size_t sceneQuads = h.renderer().quadsLastFrame();
    ASSERT_EQ(sceneQuads, 3u);
    EXPECT_EQ(d.overlay(), nullptr); // never shown: nothing made for it

    d.setOverlayShown(true);
    h.step(5);
    const auto& frame = h.renderer().lastFrame();
    ASSERT_GT(frame.size(), sceneQuads + 50); // panel, lines of text, graph
    // The scene's quads come first and unchanged; everything after them is the overlay's.
    EXPECT_EQ(frame[0].quad.v[0].color.r, 0);
    EXPECT_EQ(frame[2].quad.v[0].color.r, 80);
    for (size_t i = sceneQuads; i < frame.size(); ++i) {
        EXPECT_EQ(frame[i].texture, nullptr);
    }
    EXPECT_EQ(d.overlay()->stats().quads(), sceneQuads);
    // The three layers share one draw call, and the overlay's own quads are left out of both
    // figures.
    EXPECT_EQ(d.overlay()->stats().drawCalls(), 1u);
    // One sample for each of the five steps taken while shown; the three earlier steps left none.
    EXPECT_EQ(d.overlay()->stats().size(), 5u);
    EXPECT_EQ(Node::liveCount(), nodes);
    EXPECT_EQ(Texture::liveCount(), textures);

    // Hidden again: the scene alone, and no more samples; the history is kept for later.
    d.setOverlayShown(false);
    h.step(4);
    EXPECT_EQ(h.renderer().quadsLastFrame(), sceneQuads);
    ASSERT_NE(d.overlay(), nullptr);
    EXPECT_EQ(d.overlay()->stats().size(), 5u);
    d.setOverlayShown(true);
    h.step(1);
    EXPECT_EQ(d.overlay()->stats().size(), 6u);
}

TEST(DebugOverlay, LeavesAFrameItsDamageInsteadOfRedrawingItWhole)
{
    testing::EngineHarness h;
    h.renderer().setWantsDamage(true);
    auto& d = Director::instance();
    d.runWithScene(sceneOfLayers(2));
    d.setOverlayShown(true);
    h.step(3);
    // Only the overlay's own figures change: the frame is drawn as a window draws a
    // frame that changed in part, so the overlay hides no fault of that path.
    const Damage& damage = d.lastDamage();
    EXPECT_FALSE(damage.whole());
    EXPECT_GT(damage.fraction(), 0.0);
    EXPECT_LT(damage.fraction(), 0.5);
}

TEST(DebugOverlay, ReadsTheLiveTextureCountAndBytes)
{
    testing::EngineHarness h;
    const size_t before = Texture::liveBytes();
    auto tex = Texture::create(16, 8, std::vector<uint8_t>(16 * 8 * 4, 255), false);
    EXPECT_EQ(Texture::liveBytes(), before + 512);
    DebugOverlay o;
    const std::string count = "TEXTURES " + std::to_string(Texture::liveCount());
    // rfind with position 0 matches only at the start, so whatever follows the count is ignored.
    // The index ties this check to the order of the lines.
    EXPECT_EQ(o.lines()[6].text.rfind(count, 0), 0u) << o.lines()[6].text;
    tex.reset();
    EXPECT_EQ(Texture::liveBytes(), before);
    EXPECT_EQ(o.lines().back().text.rfind("RESIDENT ", 0), 0u);
    EXPECT_NE(o.lines().back().text, "RESIDENT -"); // Linux says
}

TEST(DebugOverlay, StaysInsideSmallAndLargeTargets)
{
    for (auto [w, h] : {std::pair{320, 480}, {480, 800}, {1080, 1920}, {1920, 1080}}) {
        testing::EngineHarness harness({float(w), float(h)});
        harness.renderer().setRecording(true);
        Director::instance().runWithScene(Scene::create());
        Director::instance().setOverlayShown(true);
        harness.step(2);
        float right = 0, bottom = 0;
        // The scene is empty, so each recorded quad belongs to the overlay and the maxima give its
        // far edges.
        for (const auto& q : harness.renderer().lastFrame()) {
            for (const Vertex& v : q.quad.v) {
                right = std::max(right, v.x);
                bottom = std::max(bottom, v.y);
            }
        }
        // The lower bound catches a panel that is missing or tiny: at 320 wide its right edge must
        // lie between 96 and 288, at 1920 between 144 and 1728.
        EXPECT_GT(right, 0.3f * float(std::min(w, 480)));
        EXPECT_LE(right, float(w) * 0.9f) << w << "x" << h;
        EXPECT_LE(bottom, float(h) * 0.5f) << w << "x" << h;
    }
}

} // namespace
} // namespace pilo
