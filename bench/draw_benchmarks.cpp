// What the engine asks the renderer to draw on the real screens, on the null backend at
// 480 x 800: how many times over the menu covers the screen, how much of it each frame
// damages, and how many frames still screens present (none should: nothing on them
// changes).
#include "common/host_services.h"
#include "common/screen_registry.h"
#include "engine/audio_engine.h"
#include "engine/backend/null/null_audio.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/clock.h"
#include "engine/damage.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "figures.h"
#include "play_session.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace pilo::bench {
namespace {

constexpr Size kWindow{480, 800};
constexpr float kDt = 1.0f / 60;

// One screen on the null backend with a fake clock, stepped frame by frame.
class ScreenSession {
public:
    explicit ScreenSession(ScreenId id)
    {
        auto& d = Director::instance();
        d.reset();
        auto renderer = std::make_unique<NullRenderer>();
        null_ = renderer.get();
        null_->setWantsDamage(true); // the damage figures read it
        d.setRenderer(std::move(renderer));
        d.setWindowSize(kWindow, kWindow);
        d.setSkipsUnchangedFrames(true);
        setWallClock([this] { return clockMs_; });
        seedRandom32(7);
        resetLrand48();
        AudioEngine::instance().setBackend(std::make_unique<NullAudio>());
        clearPendingCallbacks();
        d.runWithScene(buildScreen(id));
    }
    ~ScreenSession() { endEngineSession(); }
    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;

    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            clockMs_ += double(kDt) * 1000.0;
            Director::instance().mainLoop(kDt);
        }
    }
    // Frames presented over the next n frames.
    unsigned long presentedOver(int n)
    {
        const unsigned long before = null_->frames();
        frames(n);
        return null_->frames() - before;
    }

    NullRenderer& renderer() { return *null_; }

private:
    NullRenderer* null_ = nullptr;
    double clockMs_ = 1000;
};

// How many times the retained layers of a tree drew their pictures.
unsigned layerRendersIn(const Node* node)
{
    if (!node) {
        return 0;
    }
    unsigned n = node->layerRenders();
    for (const auto& c : node->children()) {
        n += layerRendersIn(c.get());
    }
    return n;
}

void menuOverdraw(benchmark::State& state)
{
    double overdraw = 0;
    size_t culled = 0;
    for (auto _ : state) {
        ScreenSession s(ScreenId::Menu);
        s.frames(180); // past the menu's own entrance
        auto& d = Director::instance();
        d.setMeasuresOverdraw(true);
        d.requestRedraw();
        s.frames(1);
        overdraw = d.lastDrawStats().overdraw;
        culled = d.lastDrawStats().culled;
        d.setMeasuresOverdraw(false);
    }
    Figures::instance().record("menu_overdraw", overdraw, "x", 2);
    Figures::instance().record("menu_culled_quads", double(culled), "quads", 0);
}

// The share of the screen each drawn frame of the animated menu redraws where the
// renderer keeps its last frame (the sun turns, blocks and balloons float).
void menuDamage(benchmark::State& state)
{
    double fraction = 0;
    unsigned long whole = 0;
    unsigned layerRenders = 0;
    for (auto _ : state) {
        ScreenSession s(ScreenId::Menu);
        s.frames(180); // past the menu's own entrance
        const unsigned rendersBefore = layerRendersIn(Director::instance().runningScene());
        auto& d = Director::instance();
        double sum = 0;
        unsigned long drawn = 0;
        whole = 0;
        for (int i = 0; i < 600; ++i) {
            s.frames(1);
            if (d.drewLastFrame()) {
                sum += d.lastDamage().fraction();
                whole += d.lastDamage().whole() ? 1 : 0;
                ++drawn;
            }
        }
        fraction = drawn ? sum / double(drawn) : 0;
        // The menu's retained pictures, drawn once on entering, are not drawn again while
        // only the light, the sun and the balloons move.
        layerRenders = layerRendersIn(Director::instance().runningScene()) - rendersBefore;
    }
    Figures::instance().record("menu_damaged_fraction", fraction, "of_screen", 3);
    Figures::instance().record("menu_layer_renders", double(layerRenders), "renders", 0);
    Figures::instance().record("menu_whole_damage_frames", double(whole), "frames", 0);
}

// Frames a second in which the animated menu changes a pixel where pictures start and
// end on whole pixels, as the software window draws them: the others present nothing.
// The title light turns in 15 steps a second; the sun and balloons drift slower than a
// pixel a frame. 60 would be a present every frame.
void menuSoftwareChanges(benchmark::State& state)
{
    double perSecond = 0;
    for (auto _ : state) {
        ScreenSession s(ScreenId::Menu);
        s.renderer().setSnapsToPixels(true);
        s.frames(180); // past the menu's own entrance
        auto& d = Director::instance();
        unsigned long changed = 0;
        constexpr int kFrames = 600;
        for (int i = 0; i < kFrames; ++i) {
            s.frames(1);
            changed += d.drewLastFrame() && !d.lastDamage().empty() ? 1 : 0;
        }
        perSecond = double(changed) / (double(kFrames) * double(kDt));
    }
    Figures::instance().record("menu_software_changed_frames_per_s", perSecond, "frames/s", 1);
}

// Screens with nothing moving once they have come in, and the paused game.
void stillFramesPresented(benchmark::State& state)
{
    unsigned long presented = 0;
    for (auto _ : state) {
        presented = 0;
        for (ScreenId id : {ScreenId::Option, ScreenId::Help, ScreenId::StageSelect}) {
            ScreenSession s(id);
            s.frames(300);
            presented += s.presentedOver(600);
        }
        {
            PlaySession play(std::make_unique<NullRenderer>());
            Director::instance().setSkipsUnchangedFrames(true);
            play.play()->panels().selPauseMenu();
            play.frames(120);
            auto* null = static_cast<NullRenderer*>(Director::instance().renderer());
            const unsigned long before = null->frames();
            play.frames(600);
            presented += null->frames() - before;
        }
    }
    Figures::instance().record("still_frames_presented", double(presented), "frames", 0);
}

} // namespace

void registerDrawBenchmarks()
{
    benchmark::RegisterBenchmark("draw/menu_overdraw", menuOverdraw)->Iterations(1);
    benchmark::RegisterBenchmark("draw/menu_damage", menuDamage)->Iterations(1);
    benchmark::RegisterBenchmark("draw/menu_software_changes", menuSoftwareChanges)->Iterations(1);
    benchmark::RegisterBenchmark("draw/still_frames_presented", stillFramesPresented)
        ->Iterations(1);
}

} // namespace pilo::bench
