/*
 * Boots the whole game without a window or sound and plays it frame by frame for the reliability
 * tools. GameDriver points the engine's singletons at the given folders, a fixed seed and a
 * simulated clock, and undoes this when destroyed, so one driver should exist at a time. Callers
 * advance it with step or stepUntil, ask screen what is showing and tap in design or corner
 * coordinates, which become touches on the Director. LogCapture and the live counts let them see
 * what a run logged and what it left in memory.
 */
#include "game_driver.h"

#include "common/game_status.h"
#include "common/host_services.h"
#include "common/promotion/promotion_client.h"
#include "common/screen.h"
#include "engine/backend/null/null_audio.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "host/host_lifecycle.h"
#include "play/play_layer.h"
#include "screens/help_screen.h"
#include "screens/menu_screen.h"
#include "screens/options_screen.h"
#include "screens/splash.h"
#include "screens/stage_select.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse the call inside the
// same condition as defined().
#define PILO_RELIABILITY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PILO_RELIABILITY_ASAN 1
#endif
#ifdef PILO_RELIABILITY_ASAN
// The sanitizer runtime's count of live heap bytes (declared here: GCC ships no header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace pilo::reliability {
namespace {

// Never set back to 0, so the count runs across drivers in one process; compare two readings to
// judge a single run.
long& hostCallCount()
{
    static long n = 0;
    return n;
}

// A host like the desktop one, minus the opener: advertisements answer at once, the
// rest is counted.
class QuietHost : public HostServices {
public:
    void showAds(int64_t handle) override
    {
        ++hostCallCount();
        runPendingCallback(handle);
    }
    void funcType(const std::string&, const std::string&) override { ++hostCallCount(); }
    void showNews() override { ++hostCallCount(); }
    void showRanking(int) override { ++hostCallCount(); }
    void setRanking(int, int) override { ++hostCallCount(); }
    std::string className() const override { return {}; }
};

} // namespace

const char* screenName(ScreenKind kind)
{
    switch (kind) {
    case ScreenKind::None:
        return "none";
    case ScreenKind::Transition:
        return "transition";
    case ScreenKind::Splash:
        return "splash";
    case ScreenKind::Menu:
        return "menu";
    case ScreenKind::StageSelect:
        return "stage select";
    case ScreenKind::Options:
        return "options";
    case ScreenKind::Help:
        return "help";
    case ScreenKind::Play:
        return "play";
    case ScreenKind::Other:
        return "other";
    }
    return "?";
}

std::string LiveCounts::text() const
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "nodes %d, textures %d, frames %zu, cached textures %zu", nodes,
                  textures, frames, cachedTextures);
    return buf;
}

LiveCounts liveCounts()
{
    return {Node::liveCount(), Texture::liveCount(), SpriteFrameCache::instance().count(),
            TextureCache::instance().count()};
}

// A figure that cannot be read keeps the default of MemoryFigures; the heap figure is filled only
// in address sanitizer builds.
MemoryFigures memoryNow()
{
    MemoryFigures m;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        long size = 0;
        long resident = 0;
        if (std::fscanf(f, "%ld %ld", &size, &resident) == 2) {
            // The second field of statm counts pages, taken here as 4 KB each: 2500 pages give
            // 10000 KB.
            m.residentKb = resident * 4;
        }
        std::fclose(f);
    }
#ifdef PILO_RELIABILITY_ASAN
    m.heapBytes = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#endif
    return m;
}

LogCapture::LogCapture(bool echo) : echo_(echo)
{
    // The sink holds this object's address, so the capture must stay where it is until the
    // destructor takes the sink away.
    setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
        if (level != LogLevel::Warning && level != LogLevel::Error) {
            return;
        }
        // Counts past the 5000 lines kept: after 6000 warnings the total is 6000, while the
        // searches see the first 5000.
        ++total_;
        if (echo_) {
            std::fprintf(stderr, "%c/%s: %s\n", level == LogLevel::Error ? 'E' : 'W', tag.c_str(),
                         text.c_str());
        }
        // Bounded: a line repeated every frame must not eat the run's memory.
        if (lines_.size() < 5000) {
            lines_.push_back({level, tag, text});
        }
    });
}

LogCapture::~LogCapture()
{
    setLogSink(nullptr);
}

size_t LogCapture::countContaining(std::string_view needle) const
{
    size_t n = 0;
    for (const auto& l : lines_) {
        // The needle may sit anywhere in the text, but a tag counts only when it is equal to it.
        n += (l.text.find(needle) != std::string::npos || l.tag == needle) ? 1 : 0;
    }
    return n;
}

std::string LogCapture::firstContaining(std::string_view needle) const
{
    for (const auto& l : lines_) {
        if (l.text.find(needle) != std::string::npos || l.tag == needle) {
            return l.tag + ": " + l.text;
        }
    }
    return {};
}

// Order matters: folders come before the store path built from them, and clock, seeds, host and
// backends are in place before nativeInit starts the game. The same seed and taps are thus meant
// to replay the same run.
GameDriver::GameDriver(const BootOptions& options) : realTime_(options.realTimeTransfers)
{
    auto& d = Director::instance();
    d.reset();
    FileUtils::instance().setAssetRoot(options.assets);
    FileUtils::instance().setWritablePath(options.dataDir);
    SettingsStore::instance().setPath(FileUtils::instance().writablePath() + "settings.sqlite");
    // Game time moves only when step adds to clockMs_. The function captures this driver, so the
    // destructor has to remove it.
    setWallClock([this] { return clockMs_; });
    seedRandom32(options.seed);
    resetLrand48();
    GameStatus::sharedInstance()->resetToDefaults();
    setHostServices(std::make_unique<QuietHost>());
    auto& lifecycle = HostLifecycle::instance();
    lifecycle.resetToDefaults();
    lifecycle.setBackends({
        [] { return std::make_unique<NullRenderer>(); },
        [] { return std::make_unique<NullAudio>(); },
    });
    lifecycle.nativeInit(320, 480);
    d.setDrawsEveryFrame(options.drawEveryFrame);
}

GameDriver::~GameDriver()
{
    // Transfers are stopped first, so none can deliver into scenes or caches that are being torn
    // down.
    shutdownPromotionTransfers();
    auto& d = Director::instance();
    d.reset();
    d.mainLoop(0);
    d.reset();
    clearPendingCallbacks();
    setHostServices(nullptr);
    HostLifecycle::instance().resetToDefaults();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    // Written out before closing, so that checks which open the file after the driver is gone find
    // the last values.
    SettingsStore::instance().flush();
    SettingsStore::instance().close();
    setWallClock(nullptr);
}

void GameDriver::step(int frames)
{
    const float dt = 1.0f / 60;
    for (int i = 0; i < frames; ++i) {
        // Game time would otherwise race ahead of the network. With at least 2 ms a frame, a
        // transfer cut after 1.5 s spans at most about 750 frames, or 12.5 seconds of game time.
        if (realTime_ && runningPromotionTransfers() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Advanced before the frame is drawn, so code in the frame already sees the new time.
        clockMs_ += double(dt) * 1000;
        HostLifecycle::instance().renderFrame(dt);
        ++frames_;
    }
}

// Tests before each frame and once more after the last, so a condition that already holds costs no
// frame, and one met by the final frame still counts.
bool GameDriver::stepUntil(const std::function<bool()>& done, long maxFrames)
{
    for (long i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        step();
    }
    return done();
}

// Looks only at direct children of the running scene and takes the first Screen; null means no
// scene or none of that type.
Screen* GameDriver::layer() const
{
    Scene* s = Director::instance().runningScene();
    if (!s) {
        return nullptr;
    }
    for (const auto& c : s->children()) {
        if (auto* common = dynamic_cast<Screen*>(c.get())) {
            return common;
        }
    }
    return nullptr;
}

PlayLayer* GameDriver::play() const
{
    return dynamic_cast<PlayLayer*>(layer());
}

ScreenKind GameDriver::screen() const
{
    auto& d = Director::instance();
    // Asked before the layer is looked at, so a scene still moving in or out is never reported as
    // a screen ready for taps.
    if (d.isTransitionRunning()) {
        return ScreenKind::Transition;
    }
    Screen* c = layer();
    if (!c) {
        // A scene without a Screen is Other; None is kept for no running scene at all.
        return d.runningScene() ? ScreenKind::Other : ScreenKind::None;
    }
    if (dynamic_cast<MainMenu*>(c)) {
        return ScreenKind::Menu;
    }
    if (dynamic_cast<PlayLayer*>(c)) {
        return ScreenKind::Play;
    }
    if (dynamic_cast<StageSelect*>(c)) {
        return ScreenKind::StageSelect;
    }
    if (dynamic_cast<OptionsScreen*>(c)) {
        return ScreenKind::Options;
    }
    if (dynamic_cast<Help*>(c)) {
        return ScreenKind::Help;
    }
    if (dynamic_cast<Splash*>(c)) {
        return ScreenKind::Splash;
    }
    return ScreenKind::Other;
}

// Press and release use the same touch id and arrive with no frame between them, so nothing sees
// the finger held down.
void GameDriver::tapWorld(float x, float y)
{
    auto& d = Director::instance();
    d.handleTouchInPoints(Director::TouchPhase::Began, 0, {x, y});
    d.handleTouchInPoints(Director::TouchPhase::Ended, 0, {x, y});
}

// Scales design coordinates by the screen's factors and then converts them through designNode:
// with a factorX of 2, x 100 becomes 200 in the node's space. Without a screen or node the numbers
// are used as world coordinates.
void GameDriver::tapBase(float x, float y)
{
    Screen* c = layer();
    if (!c || !c->designNode) {
        return tapWorld(x, y);
    }
    const Vec2 p =
        c->designNode->convertToWorldSpace({x * c->geometry().factorX, y * c->geometry().factorY});
    tapWorld(p.x, p.y);
}

void GameDriver::tapCorner(float x, float y)
{
    Screen* c = layer();
    // Prefers visibleNode and falls back to designNode, so the same call works on screens that
    // have only the latter.
    Node* corner = c ? (c->visibleNode ? c->visibleNode : c->designNode) : nullptr;
    if (!corner) {
        return tapWorld(x, y);
    }
    const Vec2 p =
        corner->convertToWorldSpace({x * c->geometry().factorX, y * c->geometry().factorY});
    tapWorld(p.x, p.y);
}

long GameDriver::hostCalls()
{
    return hostCallCount();
}

} // namespace pilo::reliability
