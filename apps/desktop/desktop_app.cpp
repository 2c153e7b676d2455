#include "desktop_app.h"

#include "autoplay_driver.h"
#include "common/host_services.h"
#include "common/promotion/promotion_client.h"
#include "common/promotion/promotion_settings.h"
#include "common/running_screen.h"
#include "engine/backend/null/null_audio.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "full_screen.h"
#include "host/desktop_host_services.h"
#include "host/host_lifecycle.h"
#include "key_input.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace pilo::desktop {
namespace fs = std::filesystem;

namespace {

std::string findAssets(const std::string& flag)
{
    if (!flag.empty()) {
        return flag;
    }
    if (const char* env = std::getenv("PILO_ASSETS"); env && *env) {
        return env;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate :
             {exe.parent_path().parent_path() / "share" / "pilo" / "assets",
              exe.parent_path() / "assets"}) {
            if (fs::exists(candidate / "Default.png", ec)) {
                return candidate.string();
            }
        }
    }
    return PILO_SOURCE_ASSETS;
}

} // namespace

DesktopApp::DesktopApp(Options options) : options_(std::move(options)) {}

DesktopApp::~DesktopApp()
{
    Director::instance().reset();
    Director::instance().setRenderer(nullptr);
    setHostServices(nullptr);
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_Quit();
}

bool DesktopApp::setUpPaths()
{
    auto& files = FileUtils::instance();
    const std::string assets = findAssets(options_.assetsDir);
    files.setAssetRoot(assets);
    PILO_LOGI("desktop", "assets from %s", assets.c_str());
    if (!options_.dataDir.empty()) {
        files.setWritablePath(options_.dataDir);
    }
    SettingsStore::instance().setPath(files.writablePath() + "settings.sqlite");
    if (!options_.language.empty()) {
        setCurrentLanguage(options_.language);
    }
    if (!options_.promotionServer.empty()) {
        setPromotionServerAddress(options_.promotionServer);
    }
    if (!options_.script.empty()) {
        std::ifstream in(options_.script);
        if (!in) {
            std::fprintf(stderr, "pilo: cannot read script %s\n", options_.script.c_str());
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = parseScript(text.str(), error);
        if (!parsed) {
            std::fprintf(stderr, "pilo: %s: %s\n", options_.script.c_str(), error.c_str());
            return false;
        }
        script_ = std::move(*parsed);
    }
    return true;
}

bool DesktopApp::setUpVideo()
{
    if (options_.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(0) != 0) {
            std::fprintf(stderr, "pilo: SDL failed to start: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pilo: no display to open a window on (%s); try --headless\n",
                     SDL_GetError());
        return false;
    }
    // Without a display SDL may still start on a driver that shows nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        std::fprintf(stderr,
                     "pilo: no display to open a window on (video driver '%s'); try "
                     "--headless\n",
                     driver.c_str());
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow("Pilo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) {
        std::fprintf(stderr, "pilo: no display to open a window on (%s); try --headless\n",
                     SDL_GetError());
        return false;
    }
    fullScreen_ = std::make_unique<FullScreen>(window_);
    if (options_.fullscreen) {
        fullScreen_->set(true);
        SDL_PumpEvents();
    }
    SDL_GetWindowSize(window_, &options_.width, &options_.height);
    return true;
}

int DesktopApp::run()
{
    if (!setUpPaths()) {
        return 2;
    }
    if (!setUpVideo()) {
        return 2;
    }
    const bool wantPixels = !options_.screenshot.empty() ||
                            std::any_of(script_.begin(), script_.end(), [](const ScriptCommand& c) {
                                return c.kind == ScriptCommand::Kind::Screenshot;
                            });
    PlatformBackends backends;
    const int w = options_.width, h = options_.height;
    if (options_.headless) {
        backends.makeRenderer = [w, h]() -> std::unique_ptr<Renderer> {
            return SdlRenderer::createOffscreen(w, h);
        };
        backends.makeAudio = [] { return std::make_unique<NullAudio>(); };
    } else {
        SDL_Window* win = window_;
        backends.makeRenderer = [win, wantPixels]() -> std::unique_ptr<Renderer> {
            auto r = SdlRenderer::createForWindow(win);
            if (r) {
                r->setKeepFramePixels(wantPixels);
            }
            return r;
        };
        backends.makeAudio = []() -> std::unique_ptr<AudioBackend> { return SdlAudio::create(); };
    }
    if (options_.headless && !options_.realtime) {
        // Deterministic runs: the wall clock moves with the frames, not with real time.
        setWallClock([this] { return fakeClockMs_; });
    }
    setHostServices(std::make_unique<DesktopHostServices>());
    auto& lifecycle = HostLifecycle::instance();
    lifecycle.setBackends(std::move(backends));
    lifecycle.nativeInit(w, h);
    renderer_ = dynamic_cast<SdlRenderer*>(Director::instance().renderer());
    if (options_.autoplay) {
        autoplay_ = std::make_unique<AutoplayDriver>(options_.stage);
    }
    // Off screen nobody watches the frames: draw only the ones a screenshot asks for,
    // unless the overlay is to time the drawing too.
    Director::instance().setDrawsEveryFrame(!options_.headless || options_.overlay);
    Director::instance().setOverlayShown(options_.overlay);
    if (!renderer_) {
        std::fprintf(stderr, "pilo: could not create a renderer\n");
        return 1;
    }
    loop();
    if (!options_.screenshot.empty() && !writeScreenshot(options_.screenshot)) {
        exitStatus_ = 1;
    }
    SettingsStore::instance().flush();
    shutdownPromotionTransfers();
    setWallClock(nullptr);
    return exitStatus_;
}

void DesktopApp::loop()
{
    using Clock = std::chrono::steady_clock;
    const double interval = Director::instance().animationInterval();
    auto last = Clock::now();
    auto nextFrame = last;
    while (!quit_) {
        if (!pumpEvents()) {
            break;
        }
        runScript();
        if (quit_) {
            break;
        }
        float dt = float(interval);
        const bool fixedStep = options_.headless && !options_.realtime;
        if (!fixedStep) {
            const auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
            last = now;
        }
        frame(dt);
        if (options_.frames >= 0 && frameCount_ >= options_.frames) {
            break;
        }
        if (!fixedStep) {
            // vsync paces a window; sleep for the rest in case it does not hold.
            nextFrame += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(interval));
            const auto now = Clock::now();
            if (nextFrame > now) {
                std::this_thread::sleep_until(nextFrame);
            } else if (now - nextFrame > std::chrono::milliseconds(100)) {
                nextFrame = now;
            }
        }
    }
}

void DesktopApp::frame(float dt)
{
    fakeClockMs_ += double(dt) * 1000.0;
    keys_.tick(dt);
    if (focusShown_) {
        KeyInput::showFocus();
    }
    if (autoplay_) {
        autoplay_->tick();
    }
    HostLifecycle::instance().renderFrame(dt);
    ++frameCount_;
}

bool DesktopApp::pumpEvents()
{
    if (!window_) {
        return true;
    }
    using Phase = Director::TouchPhase;
    auto& d = Director::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !backgrounded_) {
                backgrounded_ = true;
                HostLifecycle::instance().enterBackground();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && backgrounded_) {
                backgrounded_ = false;
                HostLifecycle::instance().enterForeground();
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                resize(e.window.data1, e.window.data2);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            pointerUsed();
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                d.handleTouch(Phase::Began, 0, float(e.button.x), float(e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // The pointer found inside a new window is no move of the player's.
            if (e.motion.xrel != 0 || e.motion.yrel != 0) {
                pointerUsed();
            }
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                d.handleTouch(Phase::Moved, 0, float(e.motion.x), float(e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                mouseDown_) {
                mouseDown_ = false;
                d.handleTouch(Phase::Ended, 0, float(e.button.x), float(e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            pointerUsed();
            const Phase p = e.type == SDL_FINGERDOWN ? Phase::Began
                            : e.type == SDL_FINGERUP ? Phase::Ended
                                                     : Phase::Moved;
            const int id = 1 + int(e.tfinger.fingerId & 0xffff);
            d.handleTouch(p, id, e.tfinger.x * float(options_.width),
                          e.tfinger.y * float(options_.height));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::string name = keyNameFor(e.key.keysym.sym);
            if (!name.empty()) {
                keyEvent(name, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::string name = keyNameForButton(e.cbutton.button);
            if (!name.empty()) {
                keyEvent(name, e.type == SDL_CONTROLLERBUTTONDOWN, false);
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}

void DesktopApp::openController(int deviceIndex)
{
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
        PILO_LOGI("desktop", "game controller connected: %s", SDL_GameControllerName(c));
    }
}

void DesktopApp::closeController(int instanceId)
{
    // An unplugged pad releases whatever it held down, so no button stays pressed.
    keys_.releaseAll();
    if (SDL_GameController* c = SDL_GameControllerFromInstanceID(instanceId)) {
        SDL_GameControllerClose(c);
    }
}

void DesktopApp::keyEvent(const std::string& name, bool down, bool repeat)
{
    if (name == "f3") {
        if (down && !repeat) {
            auto& d = Director::instance();
            d.setOverlayShown(!d.isOverlayShown());
        }
        return;
    }
    if (name == "f11") {
        if (down && !repeat && fullScreen_) {
            fullScreen_->toggle();
        }
        return;
    }
    if (down && isFocusKey(name)) {
        focusShown_ = true;
    }
    if (!repeat) {
        keys_.key(name, down);
    }
}

void DesktopApp::pointerUsed()
{
    if (focusShown_) {
        focusShown_ = false;
        KeyInput::hideFocus();
    }
}

void DesktopApp::resize(int w, int h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    options_.width = w;
    options_.height = h;
    Director::instance().setWindowSize({float(w), float(h)}, {float(w), float(h)});
    refitRunningScreen();
}

void DesktopApp::runScript()
{
    using K = ScriptCommand::Kind;
    using Phase = Director::TouchPhase;
    auto& d = Director::instance();
    while (scriptPos_ < script_.size()) {
        if (scriptWait_ > 0) {
            --scriptWait_;
            return;
        }
        const ScriptCommand& c = script_[scriptPos_++];
        switch (c.kind) {
        case K::Wait:
            scriptWait_ = c.frames;
            break;
        case K::Tap:
            pointerUsed();
            d.handleTouchInPoints(Phase::Began, 0, runningScreenPoint(c.x, c.y));
            d.handleTouchInPoints(Phase::Ended, 0, runningScreenPoint(c.x, c.y));
            break;
        case K::Down:
            pointerUsed();
            d.handleTouchInPoints(Phase::Began, 0, runningScreenPoint(c.x, c.y));
            break;
        case K::Move:
            pointerUsed();
            d.handleTouchInPoints(Phase::Moved, 0, runningScreenPoint(c.x, c.y));
            break;
        case K::Up:
            d.handleTouchInPoints(Phase::Ended, 0, runningScreenPoint(c.x, c.y));
            break;
        case K::Key:
            keyEvent(c.text, true, false);
            keyEvent(c.text, false, false);
            break;
        case K::KeyDown:
            keyEvent(c.text, true, false);
            break;
        case K::KeyUp:
            keyEvent(c.text, false, false);
            break;
        case K::Screenshot:
            if (!writeScreenshot(c.text)) {
                exitStatus_ = 1;
            }
            break;
        }
    }
}

bool DesktopApp::writeScreenshot(const std::string& path)
{
    auto& d = Director::instance();
    // The overlay toggled on with F3 stays out of the picture; --overlay asks for it.
    const bool hideOverlay = d.isOverlayShown() && !options_.overlay;
    if (hideOverlay) {
        d.setOverlayShown(false);
    }
    if (options_.headless || hideOverlay) {
        d.drawScene();
    }
    const bool saved = renderer_ && renderer_->saveScreenshot(path);
    if (hideOverlay) {
        d.setOverlayShown(true);
    }
    if (!saved) {
        std::fprintf(stderr, "pilo: could not write screenshot %s\n", path.c_str());
        return false;
    }
    PILO_LOGI("desktop", "screenshot written to %s", path.c_str());
    return true;
}

} // namespace pilo::desktop
