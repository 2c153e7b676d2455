/*
 * Starts the engine once, then keeps its renderer and drawing size in step with the host. started_
 * picks the path: the first nativeInit goes to start, later ones to restoreDrawing, and resize and
 * renderFrame do nothing until it is set. The backends must be set before that first nativeInit,
 * because start alone asks for the audio backend. resize and restoreDrawing share refit, whose
 * false answer means the director's size was left alone.
 */
#include "host/host_lifecycle.h"

#include "common/running_screen.h"
#include "common/screen.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"

#include <algorithm>
#include <cmath>

namespace pilo {

HostLifecycle& HostLifecycle::instance()
{
    static HostLifecycle lifecycle;
    return lifecycle;
}

void HostLifecycle::setBackends(PlatformBackends backends)
{
    backends_ = std::move(backends);
}

bool HostLifecycle::nativeInit(int widthPixels, int heightPixels)
{
    if (started_) {
        restoreDrawing(widthPixels, heightPixels);
        return false;
    }
    start(widthPixels, heightPixels);
    return true;
}

void HostLifecycle::start(int widthPixels, int heightPixels)
{
    if (widthPixels <= 0 || heightPixels <= 0) {
        PILO_LOGE("host", "drawing size %dx%d is not usable; starting at 320x480", widthPixels,
                  heightPixels);
        widthPixels = 320;
        heightPixels = 480;
    }
    auto& director = Director::instance();
    if (backends_.makeRenderer) {
        director.setRenderer(backends_.makeRenderer());
    }
    if (backends_.makeAudio) {
        AudioEngine::instance().setBackend(backends_.makeAudio());
    }
    const Size frame{float(widthPixels), float(heightPixels)};
    director.setWindowSize(frame, frame);
    // Set before the delegate runs, so a nativeInit that comes in during the launch takes the
    // restore path instead of starting a second time.
    started_ = true;
    delegate_.applicationDidFinishLaunching();
}

void HostLifecycle::restoreDrawing(int widthPixels, int heightPixels)
{
    auto& director = Director::instance();
    const Size old = director.winSizeInPixels();
    if (backends_.keepRenderer && backends_.keepRenderer()) {
        // The same context: its objects and uploads still serve.
    } else if (backends_.makeRenderer) {
        // Textures keep their pixels on the CPU side; a fresh renderer uploads each one
        // again the first time it is drawn.
        director.setRenderer(backends_.makeRenderer());
    } else {
        PILO_LOGW("host", "no renderer factory; drawing state not re-created");
    }
    // refit also answers false for an unusable size, so a later init with 0x0 keeps the old size
    // and still gets its full redraw.
    if (!refit(widthPixels, heightPixels)) {
        // Same size again: makes the next frame redraw everything.
        director.setWindowSize(director.winSize(), old);
    }
    PILO_LOGI("host", "drawing restored; posting %s", kComeToForegroundEvent);
    // Posted last, so that observers already find the renderer and the size settled.
    NotificationCenter::instance().postNotification(kComeToForegroundEvent);
}

bool HostLifecycle::refit(int widthPixels, int heightPixels)
{
    auto& director = Director::instance();
    const Size old = director.winSizeInPixels();
    if (widthPixels <= 0 || heightPixels <= 0) {
        PILO_LOGE("host", "drawing size %dx%d is not usable; keeping %gx%g", widthPixels,
                  heightPixels, double(old.width), double(old.height));
        return false;
    }
    if (float(widthPixels) == old.width && float(heightPixels) == old.height) {
        return false;
    }
    // A new surface size (rotation, split screen, a folding screen): refit as the
    // desktop does when its window is resized.
    const Size frame{float(widthPixels), float(heightPixels)};
    director.setWindowSize(frame, frame);
    if (Screen* screen = runningScreen()) {
        screen->refitToWindow();
    }
    PILO_LOGI("host", "drawing size now %dx%d", widthPixels, heightPixels);
    return true;
}

void HostLifecycle::resize(int widthPixels, int heightPixels)
{
    if (started_) {
        refit(widthPixels, heightPixels);
    }
}

void HostLifecycle::renderFrame(float dt)
{
    if (!started_) {
        return;
    }
    // This check has to come before the clamp: comparisons with NaN are false, so std::min would
    // hand a NaN on to the director. Infinity is caught here too and becomes 1/60 s, while a
    // finite 2.5 passes and is cut to 0.1 below.
    if (!std::isfinite(dt) || dt < 0) {
        PILO_LOGW("host", "frame time %f is not usable; using one frame interval", double(dt));
        dt = float(AppDelegate::kFrameInterval);
    }
    dt = std::min(dt, kMaxFrameSeconds);
    Director::instance().mainLoop(dt);
}

} // namespace pilo
