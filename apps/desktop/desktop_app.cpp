#include "desktop_app.h"

#include "autoplay_driver.h"
#include "common/host_services.h"
#include "common/promotion/promotion_client.h"
#include "common/promotion/promotion_settings.h"
#include "common/running_screen.h"
#include "desktop_graphics.h"
#include "engine/audio_engine.h"
#include "engine/backend/null/null_audio.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/memory_report.h"
#include "engine/random.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "full_screen.h"
#include "host/desktop_host_services.h"
#include "host/host_lifecycle.h"
#include "host/key_input.h"
#include "key_names.h"
#include "late_audio.h"
#include "playback_driver.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace pilo::desktop {
namespace fs = std::filesystem;

namespace {

// The flag wins over PILO_ASSETS, and both are taken as given. The folders near the program count
// only if they hold Default.png: for /usr/bin/pilo these are /usr/share/pilo/assets and then
// /usr/bin/assets. The source folder fixed at build time is the last resort.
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
    // The director owns the renderer, so it has to let go of it here, while graphics_ still holds
    // what that renderer draws with.
    Director::instance().setRenderer(nullptr);
    if (audio_) {
        // The device closes while SDL is still up.
        audio_->finishOpening();
        // The audio engine owns what audio_ points to, so audio_ must not be used once the new
        // backend is in.
        AudioEngine::instance().setBackend(std::make_unique<NullAudio>());
    }
    setHostServices(nullptr);
    // The renderer's GL names go before their context, the context before its window.
    graphics_.reset();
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
    if (replay_) {
        useRecordedHandling();
    }
    if (!options_.language.empty()) {
        setCurrentLanguage(options_.language);
    }
    if (!options_.promotionServer.empty()) {
        setPromotionServerAddress(options_.promotionServer);
    }
    if (!options_.promotionCa.empty()) {
        setPromotionCaFile(options_.promotionCa);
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
        script_.load(std::move(*parsed));
    }
    return true;
}

bool DesktopApp::setUpVideo()
{
    if (options_.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Zero starts no SDL subsystem. The hint above matters only if something starts SDL's
        // video later. window_ stays null on this path, and that is how loop() and pumpEvents()
        // know there is no window.
        if (SDL_Init(0) != 0) {
            std::fprintf(stderr, "pilo: SDL failed to start: %s\n", SDL_GetError());
            return false;
        }
        graphics_ =
            DesktopGraphics::createHeadless(options_.renderer, options_.width, options_.height);
        return true;
    }
    // The second try leaves out game controllers, so a machine where only that subsystem fails
    // still gets its window.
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
    std::string error;
    graphics_ =
        DesktopGraphics::createWindow(options_.renderer, options_.width, options_.height, error);
    if (!graphics_) {
        std::fprintf(stderr, "pilo: no display to open a window on (%s); try --headless\n",
                     error.c_str());
        return false;
    }
    window_ = graphics_->window();
    fullScreen_ = std::make_unique<FullScreen>(window_);
    if (options_.fullscreen) {
        fullScreen_->set(true);
        // Lets SDL take in the window system's answer to the switch before the size is read below.
        SDL_PumpEvents();
    }
    // The window may not have the size that was asked for. From here on options_ holds the real
    // one, which nativeInit() receives and finger positions are scaled by.
    SDL_GetWindowSize(window_, &options_.width, &options_.height);
    return true;
}

int DesktopApp::run()
{
    if (!loadReplay()) {
        return 2;
    }
    if (!setUpPaths()) {
        return 2;
    }
    if (!setUpVideo()) {
        return 2;
    }
    const bool wantPixels = !options_.screenshot.empty() || script_.takesScreenshots();
    PlatformBackends backends;
    const int w = options_.width, h = options_.height;
    DesktopGraphics* graphics = graphics_.get();
    // Headless frames are read back to be looked at; a window's only when a screenshot asks.
    const bool keepPixels = options_.headless || wantPixels;
    backends.makeRenderer = [graphics, keepPixels] { return graphics->makeRenderer(keepPixels); };
    if (options_.headless) {
        backends.makeAudio = [] { return std::make_unique<NullAudio>(); };
    } else {
        // The device probe runs beside the first frames instead of before them.
        backends.makeAudio = [this]() -> std::unique_ptr<AudioBackend> {
            auto audio = std::make_unique<LateAudio>(
                []() -> std::unique_ptr<AudioBackend> { return SdlAudio::create(); });
            audio_ = audio.get();
            return audio;
        };
    }
    // The rules' clock (combo windows, touch timings) is game time, so it moves with
    // the ticks and a replay sees the same times.
    setWallClock([this] { return double(ticks_) * (1000.0 / 60); });
    auto services = std::make_unique<DesktopHostServices>();
    services->setQuitHandler([this] { quit_ = true; });
    setHostServices(std::move(services));
    if (options_.seed >= 0) {
        // The screens' own draws (the menu's balloons) too, so that a seeded run shows the
        // same pictures every time.
        seedRandom32(uint64_t(options_.seed));
    }
    auto& lifecycle = HostLifecycle::instance();
    lifecycle.setBackends(std::move(backends));
    lifecycle.nativeInit(w, h);
    renderer_ = Director::instance().renderer();
    startReplays();
    // Off screen nobody watches the frames: draw only the ones a screenshot asks for,
    // unless the overlay is to time the drawing too.
    drawFrames_ = !options_.headless || options_.overlay;
    Director::instance().setDrawsEveryFrame(drawFrames_);
    Director::instance().setOverlayShown(options_.overlay);
    // The window shows the last presented frame until a new one comes.
    Director::instance().setSkipsUnchangedFrames(true);
    if (!renderer_) {
        std::fprintf(stderr, "pilo: could not create a renderer\n");
        return 1;
    }
    loop();
    // What the run held by kind at its end, for the benchmark that started it.
    if (const char* report = std::getenv("PILO_MEMORY_REPORT"); report && *report) {
        std::ofstream(report) << formatMemory(measureMemory());
    }
    endReplays();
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
    // The first frame counts one interval, so it runs a tick and shows something.
    auto last = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(interval));
    auto nextFrame = Clock::now();
    while (!quit_) {
        if (!pumpEvents()) {
            break;
        }
        script_.step(*this);
        if (quit_) {
            break;
        }
        const bool fixedStep = (options_.headless && !options_.realtime) || options_.fixedStep;
        if (window_) {
            if (!fixedStep) {
                waitWhileIdle();
            }
            if (hidden_) {
                last = nextFrame = Clock::now();
                if (options_.frames >= 0 && frameCount_ >= options_.frames) {
                    break;
                }
                continue;
            }
        }
        float dt = float(1.0 / options_.displayHz);
        if (!fixedStep) {
            const auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
            last = now;
        }
        frame(dt);
        if (options_.frames >= 0 && frameCount_ >= options_.frames) {
            break;
        }
        if (scriptEndsRun() && script_.done()) {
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

bool DesktopApp::scriptEndsRun() const
{
    // Off screen nobody can close the program, so the script's end is the run's end, unless
    // --frames says how long to run or something else (autoplay, a replay) plays on.
    return options_.headless && !script_.empty() && options_.frames < 0 && !autoplay_ && !replay_;
}

void DesktopApp::waitWhileIdle()
{
    using Clock = std::chrono::steady_clock;
    const bool scriptRunsNow = script_.runsNow();
    if (autoplay_ || playback_ || scriptRunsNow ||
        (!hidden_ && Director::instance().wantsFrames())) {
        return;
    }
    const double interval = Director::instance().animationInterval();
    // Wake for the next scripted step or the frame limit; otherwise now and then, in
    // case the engine was handed work from another thread.
    double waitFrames = 30;
    if (script_.hasCommandsLeft()) {
        waitFrames = std::min(waitFrames, double(script_.framesToWait()));
    }
    if (options_.frames >= 0) {
        waitFrames = std::min(waitFrames, double(std::max(0L, options_.frames - frameCount_)));
    }
    const auto start = Clock::now();
    SDL_WaitEventTimeout(nullptr, std::max(1, int(waitFrames * interval * 1000)));
    const double passed = std::chrono::duration<double>(Clock::now() - start).count();
    // The frames that would have been drawn meanwhile; the coming one counts itself.
    const long skipped = std::max(0L, long(passed / interval) - 1);
    script_.skipFrames(skipped);
    frameCount_ += skipped;
}

void DesktopApp::frame(float dt)
{
    if (focusShown_) {
        KeyInput::showFocus();
    }
    // The pacer says how many whole ticks the elapsed time is worth, and replayTicks() has the
    // last word on that number. It can be zero, in which case no tick runs but the frame still
    // counts.
    const int ticks = replayTicks(pacer_.advance(double(dt)));
    for (int i = 0; i < ticks && !quit_; ++i) {
        // Only the last tick of a frame is asked to draw: with three due, the first two get false
        // and the third gets true.
        gameTick(i + 1 == ticks);
    }
    if (audio_) {
        audio_->poll();
    }
    ++frameCount_;
}

bool DesktopApp::pumpEvents()
{
    // A headless run has no window events, and true keeps its loop going.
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
            // backgrounded_ lets each change through once, so a repeated focus event does not
            // reach the game a second time.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !backgrounded_) {
                backgrounded_ = true;
                focusChanged(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && backgrounded_) {
                backgrounded_ = false;
                focusChanged(false);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                resize(e.window.data1, e.window.data2);
            } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                       e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                hidden_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED ||
                       e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // The window system may have dropped what was on screen.
                hidden_ = false;
                d.requestFullRedraw();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            pointerUsed();
            // SDL can also report a finger as a mouse. Those events carry SDL_TOUCH_MOUSEID and
            // are left out here, because the finger events below bring the same touch.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                touchPixels(int(Phase::Began), 0, float(e.button.x), float(e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // The pointer found inside a new window is no move of the player's.
            if (e.motion.xrel != 0 || e.motion.yrel != 0) {
                pointerUsed();
            }
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                touchPixels(int(Phase::Moved), 0, float(e.motion.x), float(e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // An end is sent only if a press was seen before it, so touch 0 does not end without
            // having begun.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                mouseDown_) {
                mouseDown_ = false;
                touchPixels(int(Phase::Ended), 0, float(e.button.x), float(e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            pointerUsed();
            const Phase p = e.type == SDL_FINGERDOWN ? Phase::Began
                            : e.type == SDL_FINGERUP ? Phase::Ended
                                                     : Phase::Moved;
            // The mouse and the script use touch 0, so fingers start at 1: finger id 0 becomes 1,
            // and 0x10002 keeps its low 16 bits and becomes 3.
            const int id = 1 + int(e.tfinger.fingerId & 0xffff);
            // SDL gives finger positions as a share of the window: 0.5 across a width of 800 is
            // pixel 400.
            touchPixels(int(p), id, e.tfinger.x * float(options_.width),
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
        // For a removed device SDL passes an instance id, but for an added one an index into the
        // device list. The two numbers are not interchangeable.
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
    // The handle is not stored. closeController() gets it back from SDL through the instance id.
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
    // The overlay and full-screen keys are used up here and reach neither the replay controls nor
    // the game. Repeats are ignored so that holding the key does not flip the setting back and
    // forth.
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
    // The replay controls see the key before the game does, and true means they have used it up.
    if (replayKey(name, down)) {
        return;
    }
    if (down && isFocusKey(name)) {
        focusShown_ = true;
    }
    // Key repeats from the system stop here, so the game gets one press and one release however
    // long the key is held.
    if (!repeat) {
        gameKey(name, down);
    }
}

void DesktopApp::pointerUsed()
{
    if (focusShown_) {
        // With the flag down, frame() stops showing the focus again on each pass.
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
    refitScreensToWindow();
}

void DesktopApp::scriptKey(const std::string& name, bool down)
{
    keyEvent(name, down, false);
}

void DesktopApp::scriptTouch(int phase, Vec2 point)
{
    touchPoints(phase, 0, point);
}

void DesktopApp::scriptPointerUsed()
{
    pointerUsed();
}

void DesktopApp::scriptScreenshot(const std::string& path)
{
    if (!writeScreenshot(path)) {
        exitStatus_ = 1;
    }
}

bool DesktopApp::scriptSync(const std::string& name)
{
    syncWithOutside(name);
    return true;
}

void DesktopApp::scriptResize(int width, int height)
{
    resizeWindow(width, height);
}

void DesktopApp::resizeWindow(int w, int h)
{
    if (!window_) {
        resize(w, h);
        return;
    }
    // Asked of the window system; the frame follows its answer, as after a drag, and the
    // script goes on once it came, so that a scripted run stays on its frames.
    SDL_SetWindowSize(window_, w, h);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((options_.width != w || options_.height != h) &&
           std::chrono::steady_clock::now() < deadline) {
        if (!pumpEvents()) {
            quit_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (options_.width != w || options_.height != h) {
        PILO_LOGW("desktop", "the window system kept the window at %dx%d, not %dx%d",
                  options_.width, options_.height, w, h);
    }
}

void DesktopApp::syncWithOutside(const std::string& name)
{
    // What was presented reaches the display server before anyone is told to look.
    if (window_) {
        SDL_PumpEvents();
    }
    std::printf("sync %s\n", name.c_str());
    std::fflush(stdout);
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) {
        std::clearerr(stdin); // nobody answering: go on
    }
}

// Draws the scene itself, so it also works in a headless run whose frames are otherwise not drawn.
// The renderer must have been made to keep its pixels, which run() arranges when a screenshot is
// asked for.
bool DesktopApp::writeScreenshot(const std::string& path)
{
    auto& d = Director::instance();
    // The overlay toggled on with F3 stays out of the picture; --overlay asks for it.
    const bool hideOverlay = d.isOverlayShown() && !options_.overlay;
    if (hideOverlay) {
        d.setOverlayShown(false);
    }
    // Drawn now: the last drawn frame may be older than what the scene shows.
    d.drawScene();
    const bool saved = renderer_ && saveFrame(*renderer_, path);
    // Put back before the result is looked at, so a failed save does not lose the player's
    // overlay.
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
