#include "host/web/web_app.h"

#include "common/promotion/promotion_client.h"
#include "common/promotion/promotion_settings.h"
#include "common/running_screen.h"
#include "common/screen_registry.h"
#include "engine/audio_engine.h"
#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/web/web_audio.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image.h"
#include "engine/resources/settings_store.h"
#include "host/host_lifecycle.h"
#include "host/web/web_canvas.h"
#include "host/web/web_host_services.h"
#include "host/web/web_key_names.h"
#include "host/web/web_page.h"
#include "replay/replay_store.h"

#include <algorithm>
#include <emscripten/html5.h>

namespace pilo::web {
namespace {

constexpr const char* kTag = "web";
constexpr const char* kAssets = "/assets";
constexpr const char* kData = "/data/";
constexpr const char* kShots = "/shots/";
constexpr int kScriptFramesPerPageFrame = 10;

} // namespace

WebApp::WebApp(WebOptions options) : options_(std::move(options)) {}

WebApp::~WebApp()
{
    Director::instance().reset();
    Director::instance().setRenderer(nullptr);
    setHostServices(nullptr);
    setWallClock(nullptr);
}

bool WebApp::start()
{
    auto& files = FileUtils::instance();
    files.setAssetRoot(kAssets);
    files.setWritablePath(kData);
    SettingsStore::instance().setPath(files.writablePath() + "settings.sqlite");
    setCurrentLanguage(options_.language.empty() ? languageForBrowserTag(browserLanguageTag())
                                                 : options_.language);
    setPromotionServerAddress(options_.promotionServer);
    scripted_ = !options_.script.empty();
    if (scripted_) {
        std::string error;
        auto parsed = parseScript(options_.script, error);
        if (!parsed) {
            PILO_LOGE(kTag, "script: %s", error.c_str());
            return false;
        }
        script_.load(std::move(*parsed));
    }

    std::string error;
    canvas_ = WebCanvas::create(error);
    if (!canvas_) {
        PILO_LOGE(kTag, "%s; the game cannot be shown", error.c_str());
        return false;
    }
    WebCanvas* canvas = canvas_.get();
    PlatformBackends backends;
    backends.makeRenderer = [canvas] { return canvas->makeRenderer(); };
    backends.makeAudio = [] { return std::make_unique<WebAudio>(); };
    // The rules' clock (combo windows, touch timings) is game time, as on the desktop.
    setWallClock([this] { return double(ticks_) * (1000.0 / 60); });
    setHostServices(std::make_unique<WebHostServices>());
    auto& lifecycle = HostLifecycle::instance();
    lifecycle.setBackends(std::move(backends));
    startMs_ = pageClockMs();
    lifecycle.nativeInit(canvas->width(), canvas->height());
    // A context the browser took away comes back as a new one: the same path as a phone's
    // new drawing surface, which re-creates the renderer and uploads the textures again.
    canvas->onContextChange(
        [] {
            PILO_LOGW(kTag, "the WebGL context was lost; drawing stops until it is back");
            if (auto* r = dynamic_cast<GlesRenderer*>(Director::instance().renderer())) {
                r->abandonContext();
            }
        },
        [this, canvas] {
            PILO_LOGI(kTag, "the WebGL context is back");
            HostLifecycle::instance().nativeInit(canvas->width(), canvas->height());
            Director::instance().requestFullRedraw();
            wake();
        });
    if (!Director::instance().renderer()) {
        PILO_LOGE(kTag, "no renderer; the game cannot be shown");
        return false;
    }

    session_ = std::make_unique<replay::Session>(PILO_VERSION);
    registerScreen(ScreenId::Play, [this] { return session_->buildPlay(); });
    session_->record([this](replay::Replay&& r) { saveReplay(std::move(r)); });
    if (options_.seed >= 0) {
        session_->setNextSeed(uint64_t(options_.seed));
    }
    auto& d = Director::instance();
    // The canvas keeps showing the last frame until a new one is drawn.
    d.setSkipsUnchangedFrames(true);
    d.setDrawsEveryFrame(true);
    storeCommits_ = SettingsStore::instance().commitCount();
    wake();
    return true;
}

void WebApp::wake()
{
    if (looping_ || hidden_) {
        return;
    }
    looping_ = true;
    // The first frame counts one interval, so it runs a tick and shows something.
    lastFrameMs_ = pageClockMs() - 1000.0 * Director::instance().animationInterval();
    emscripten_request_animation_frame_loop(
        [](double nowMs, void* self) -> EM_BOOL {
            auto* app = static_cast<WebApp*>(self);
            return app->frame(nowMs) ? EM_TRUE : EM_FALSE;
        },
        this);
}

bool WebApp::frame(double nowMs)
{
    if (hidden_ || !looping_) {
        looping_ = false;
        return false;
    }
    if (focusShown_) {
        KeyInput::showFocus();
    }
    if (scripted_ && !scriptDone()) {
        // A script steps one tick a frame, as the desktop's headless run does, so the same
        // script shows the same pictures; several such frames go into one of the page's,
        // and only the last is drawn.
        for (int i = 0; i < kScriptFramesPerPageFrame && !scriptDone(); ++i) {
            script_.step(*this);
            if (script_.held()) {
                // The outside looks at the page now: it shows this very frame, and nothing
                // moves until the outside is done.
                Director::instance().drawScene();
                break;
            }
            if (focusShown_) {
                KeyInput::showFocus();
            }
            gameTick(i + 1 == kScriptFramesPerPageFrame || scriptDone());
        }
    } else {
        const double dt = std::clamp((nowMs - lastFrameMs_) / 1000.0, 0.0, 0.1);
        const int ticks = pacer_.advance(dt);
        for (int i = 0; i < ticks; ++i) {
            gameTick(i + 1 == ticks);
        }
    }
    lastFrameMs_ = nowMs;
    // A screen that came up in these ticks gets its focus before the loop may rest.
    if (focusShown_) {
        KeyInput::showFocus();
    }
    if (firstFrameMs_ < 0 && Director::instance().framesDrawn() > 0) {
        firstFrameMs_ = pageClockMs() - startMs_;
        markFirstFrame(firstFrameMs_);
    }
    persistIfWritten();
    const bool more =
        scripted_ && !scriptDone() ? !script_.held() : Director::instance().wantsFrames();
    looping_ = more;
    return more;
}

void WebApp::gameTick(bool draw)
{
    session_->beforeTick();
    // The player's own key repeat steps with the game, so a replay repeats alike.
    keys_.tick(float(FixedStep::kTick));
    Director::instance().setDrawsEveryFrame(draw);
    session_->setInsideTick(true);
    HostLifecycle::instance().renderFrame(float(FixedStep::kTick));
    session_->setInsideTick(false);
    ++ticks_;
    session_->afterTick();
}

void WebApp::persistIfWritten()
{
    if (storagePending()) {
        persistStorage();
    }
    storeCommits_ = SettingsStore::instance().commitCount();
    transfers_ = runningPromotionTransfers();
    replaySaved_ = false;
}

bool WebApp::storagePending() const
{
    // The store, a kept replay and a downloaded promotion picture are the folder's files.
    return SettingsStore::instance().commitCount() != storeCommits_ || replaySaved_ ||
           runningPromotionTransfers() < transfers_;
}

void WebApp::scriptKey(const std::string& name, bool down)
{
    keyEvent(name, down, false);
}

void WebApp::scriptTouch(int phase, Vec2 point)
{
    touchPoints(phase, 0, point);
}

void WebApp::scriptPointerUsed()
{
    pointerUsed();
}

void WebApp::scriptScreenshot(const std::string& path)
{
    writeScreenshot(path);
}

bool WebApp::scriptSync(const std::string& name)
{
    // The script waits here until the page is told to go on (Module.piloSyncDone).
    PILO_LOGI(kTag, "sync %s", name.c_str());
    return false;
}

void WebApp::scriptResize(int width, int height)
{
    if (canvas_ && width > 0 && height > 0) {
        canvas_->setPageSize(width, height);
    }
    pageResized();
}

bool WebApp::writeScreenshot(const std::string& path)
{
    // Kept by file name only: a page's script writes nowhere but its own folder.
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto& d = Director::instance();
    const bool overlay = d.isOverlayShown();
    d.setOverlayShown(false);
    // Read back for this frame only: every frame's read would stall the page.
    auto* gles = dynamic_cast<GlesRenderer*>(d.renderer());
    if (gles) {
        gles->setKeepFramePixels(true);
    }
    d.drawScene();
    int w = 0, h = 0;
    const auto pixels = d.renderer() ? d.renderer()->readFramePixels(w, h) : std::vector<uint8_t>();
    if (gles) {
        gles->setKeepFramePixels(false);
    }
    d.setOverlayShown(overlay);
    if (name.empty() || pixels.empty() || !savePng(kShots + name, pixels.data(), w, h)) {
        PILO_LOGE(kTag, "could not write screenshot %s", path.c_str());
        return false;
    }
    PILO_LOGI(kTag, "screenshot written to %s%s", kShots, name.c_str());
    return true;
}

void WebApp::saveReplay(replay::Replay&& r)
{
    std::string error;
    const int keep = SettingsStore::instance().getIntegerForKey(replay::kReplaysKeptKey,
                                                                replay::kDefaultReplaysKept);
    const std::string folder = FileUtils::instance().writablePath() + "replays";
    const std::string path = replay::keepReplay(folder, r, keep, error);
    if (path.empty()) {
        PILO_LOGW("replay", "game not kept: %s", error.c_str());
    } else {
        PILO_LOGI("replay", "game kept as %s", path.c_str());
        replaySaved_ = true;
    }
}

void WebApp::keyEvent(const std::string& name, bool down, bool repeat)
{
    if (name == "f3") {
        if (down && !repeat) {
            auto& d = Director::instance();
            d.setOverlayShown(!d.isOverlayShown());
        }
    } else {
        if (down && isFocusKey(name)) {
            focusShown_ = true;
        }
        if (!repeat) {
            gameKey(name, down);
        }
    }
    wake();
}

void WebApp::touchPixels(int phase, int id, float x, float y)
{
    // The director's own conversion, so the recorded point is the one it would use.
    auto& d = Director::instance();
    const Size pts = d.winSize(), px = d.winSizeInPixels();
    const float sx = px.width > 0 ? pts.width / px.width : 1;
    const float sy = px.height > 0 ? pts.height / px.height : 1;
    touchPoints(phase, id, {x * sx, (px.height - y) * sy});
    wake();
}

void WebApp::pointerUsed()
{
    if (focusShown_) {
        focusShown_ = false;
        KeyInput::hideFocus();
    }
}

void WebApp::pageHidden(bool hidden)
{
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    focusChanged(hidden);
    if (hidden) {
        persistStorage();
        return;
    }
    // The page may have dropped what the canvas showed.
    Director::instance().requestFullRedraw();
    wake();
}

void WebApp::pageResized()
{
    if (!canvas_ || !canvas_->fitToPage()) {
        return;
    }
    const Size size{float(canvas_->width()), float(canvas_->height())};
    Director::instance().setWindowSize(size, size);
    refitScreensToWindow();
    Director::instance().requestFullRedraw();
    wake();
}

void WebApp::syncDone()
{
    script_.resume();
    wake();
}

void WebApp::gameKey(const std::string& name, bool down)
{
    session_->noteKey(name, down);
    keys_.key(name, down);
}

void WebApp::touchPoints(int phase, int id, Vec2 point)
{
    session_->noteTouch(phase, id, point);
    touch(phase, id, point);
}

void WebApp::focusChanged(bool background)
{
    session_->noteFocus(background);
    focus(background);
}

void WebApp::key(const std::string& name, bool down)
{
    keys_.key(name, down);
}

void WebApp::touch(int phase, int id, Vec2 point)
{
    Director::instance().handleTouchInPoints(Director::TouchPhase(phase), id, point);
}

void WebApp::focus(bool background)
{
    if (background) {
        HostLifecycle::instance().enterBackground();
    } else {
        HostLifecycle::instance().enterForeground();
    }
}

} // namespace pilo::web
