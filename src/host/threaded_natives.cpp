#include "host/threaded_natives.h"

#include "engine/director.h"
#include "engine/log.h"
#include "host/host_lifecycle.h"
#include "host/native_entry.h"
#include "host/touch_ids.h"

#include <atomic>

namespace pilo::threaded {
namespace {

constexpr const char* kTag = "host";

struct State {
    EngineGate gate;
    TouchIds touches; // engine thread only
    std::atomic<int> status{2};
    // Whether Back belongs to the running screen; see backPressed().
    std::atomic<bool> backToGame{false};
    // Whether the host should ask for another frame; see wantsFrames().
    std::atomic<bool> wantsFrames{true};
    // One line per kind of refusal until the next native init succeeds.
    std::atomic<bool> renderRefusedLogged{false};
    std::atomic<bool> initRefusedLogged{false};
    std::atomic<bool> queueFullLogged{false};
    std::atomic<bool> beforeInitLogged{false};
};

State& state()
{
    // A function-local static is built once even if two threads make the first call together.
    static State s;
    return s;
}

void publishStatus()
{
    state().status.store(nativeGetGameStatus());
    State& s = state();
    s.backToGame.store(HostLifecycle::instance().isStarted() && backGoesToGame());
    const bool wants = !HostLifecycle::instance().isStarted() ||
                       Director::instance().wantsFrames() || s.gate.queuedCount() > 0;
    s.wantsFrames.store(wants);
    // A call queued between the count and the store set the flag first; look again so
    // that its wake-up is not lost.
    if (!wants && s.gate.queuedCount() > 0) {
        s.wantsFrames.store(true);
    }
}

void logOnce(std::atomic<bool>& flag, const char* what)
{
    // exchange returns the old value, so of several threads arriving together only one writes the
    // line.
    if (!flag.exchange(true)) {
        PILO_LOGW(kTag, "%s", what);
    }
}

// The streams calls merge in (EngineGate::Kind); the low 32 bits tell one touch or
// one handle from another.
constexpr uint64_t kTouchStream = uint64_t(1) << 32;
constexpr uint64_t kCallbackStream = uint64_t(2) << 32;
constexpr uint64_t kLifecycleStream = uint64_t(3) << 32;
constexpr uint64_t kPausePopupStream = uint64_t(4) << 32;
constexpr uint64_t kResizeStream = uint64_t(5) << 32;

// Moves of one touch merge (the newest position is what counts); touches are the only
// calls a flood can drop. The rest are never dropped: a repeated answer, pause request
// or lifecycle change merges into the one waiting, and a background and foreground
// waiting together leave the last state.
EngineGate::Kind touchKind(int phase, int id)
{
    return {kTouchStream | uint32_t(id), phase == 1, true};
}
EngineGate::Kind callbackKind(int64_t value)
{
    return {kCallbackStream | uint32_t(value), true, false};
}
constexpr EngineGate::Kind kLifecycleKind{kLifecycleStream, true, false};
constexpr EngineGate::Kind kPausePopupKind{kPausePopupStream, true, false};
// The last size is the one that counts.
constexpr EngineGate::Kind kResizeKind{kResizeStream, true, false};
// Each press counts (a second one resumes what the first paused): kept, never merged.
constexpr EngineGate::Kind kBackKind{0, false, false};

// Every native but init and render: run now on the engine thread, else queue.
void postEngineCall(const char* name, EngineGate::Kind kind, std::function<void()> call)
{
    State& s = state();
    auto work = [call = std::move(call)] {
        if (HostLifecycle::instance().isStarted()) {
            call();
        }
        publishStatus();
    };
    switch (s.gate.post(std::move(work), kind)) {
    case EngineGate::Outcome::Ran:
        return;
    case EngineGate::Outcome::Queued:
        // It runs at the next frame, so there must be one.
        s.wantsFrames.store(true);
        return;
    case EngineGate::Outcome::Refused:
        if (!s.beforeInitLogged.exchange(true)) {
            PILO_LOGW(kTag, "%s before native init; ignored", name);
        }
        return;
    case EngineGate::Outcome::Dropped:
        if (!s.queueFullLogged.exchange(true)) {
            PILO_LOGE(kTag, "%s dropped: too many touches wait for the engine thread", name);
        }
        return;
    }
}

} // namespace

void init(int widthPixels, int heightPixels, const std::function<void()>& beforeStart)
{
    State& s = state();
    const auto outcome = s.gate.takeOver([&] {
        // The engine's own checks follow the thread the gate now names.
        Director::instance().setEngineThread(std::this_thread::get_id());
        // The default argument is an empty std::function, and calling one throws.
        if (beforeStart) {
            beforeStart();
        }
        HostLifecycle::instance().nativeInit(widthPixels, heightPixels);
        publishStatus();
    });
    if (outcome == EngineGate::Outcome::Ran) {
        s.renderRefusedLogged = false;
        s.initRefusedLogged = false;
        s.queueFullLogged = false;
        return;
    }
    logOnce(s.initRefusedLogged,
            "native init refused: another thread is running the engine right now");
}

void render(float dt)
{
    State& s = state();
    const auto outcome = s.gate.runFrame([dt] {
        HostLifecycle::instance().renderFrame(dt);
        publishStatus();
    });
    if (outcome == EngineGate::Outcome::Ran) {
        return;
    }
    // Tells the two refusals apart: no init has named an engine thread yet, or this is the wrong
    // thread.
    if (!s.gate.hasEngineThread()) {
        logOnce(s.beforeInitLogged, "a native before native init; ignored");
        return;
    }
    logOnce(s.renderRefusedLogged,
            "frame refused: only the thread of the last native init renders");
}

void touch(int phase, int id, float xPixels, float yPixels)
{
    using P = Director::TouchPhase;
    static constexpr P kPhases[] = {P::Began, P::Moved, P::Ended, P::Cancelled};
    if (phase < 0 || phase > 3) {
        PILO_LOGE("jni", "touch phase %d is not one of 0 to 3; ignored", phase);
        return;
    }
    postEngineCall("nativeTouch", touchKind(phase, id), [phase, id, xPixels, yPixels] {
        auto& director = Director::instance();
        state().touches.note(TouchIds::Phase(phase), id, [&](int oldest) {
            director.handleTouch(P::Cancelled, oldest, xPixels, yPixels);
        });
        director.handleTouch(kPhases[phase], id, xPixels, yPixels);
    });
}

void pause()
{
    postEngineCall("nativeOnPause", kLifecycleKind,
                   [] { HostLifecycle::instance().enterBackground(); });
}

void resume()
{
    postEngineCall("nativeOnResume", kLifecycleKind,
                   [] { HostLifecycle::instance().enterForeground(); });
}

void showPausePopup()
{
    postEngineCall("nativeShowPausePopup", kPausePopupKind, [] { nativeShowPausePopup(); });
}

void resize(int widthPixels, int heightPixels)
{
    postEngineCall("nativeResize", kResizeKind, [widthPixels, heightPixels] {
        HostLifecycle::instance().resize(widthPixels, heightPixels);
    });
}

bool backPressed()
{
    if (!state().backToGame.load()) {
        return false;
    }
    postEngineCall("nativeBackPressed", kBackKind, [] { nativeBackPressed(); });
    return true;
}

void callback(int64_t value)
{
    // From another thread only an outstanding handle waits, so answers that wait are
    // few however many a host sends.
    State& s = state();
    if (s.gate.hasEngineThread() && !s.gate.onEngineThread() && !callbackWorthQueueing(value)) {
        return;
    }
    postEngineCall("nativeCallback", callbackKind(value), [value] { nativeCallback(value); });
}

bool wantsFrames()
{
    return state().wantsFrames.load();
}

int gameStatus()
{
    // Live inside a turn of the engine thread; a take-over in progress has the engine,
    // and the value published last is the answer.
    state().gate.runIfEngineThread(publishStatus);
    return state().status.load();
}

EngineGate& gate()
{
    return state().gate;
}

size_t liveTouchCount()
{
    // Reads the unlocked list, so ask on the engine thread.
    return state().touches.liveCount();
}

void resetForTests()
{
    State& s = state();
    s.gate.reset();
    Director::instance().setEngineThread(std::thread::id());
    s.touches.clear();
    s.status = 2;
    s.backToGame = false;
    s.wantsFrames = true;
    s.renderRefusedLogged = false;
    s.initRefusedLogged = false;
    s.queueFullLogged = false;
    s.beforeInitLogged = false;
}

} // namespace pilo::threaded
