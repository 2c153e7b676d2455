#pragma once

#include "host/engine_gate.h"

#include <cstdint>
#include <functional>

namespace pilo::threaded {

// The natives as a host may call them: from any thread, in any order. Engine work runs
// only on the engine thread (the one that ran the last native init); calls from other
// threads are queued for its next frame or, for frames and native init, refused with
// one log line. Before the first native init everything but init does nothing.

// `beforeStart` runs on the new engine thread before the engine starts or refits.
void init(int widthPixels, int heightPixels, const std::function<void()>& beforeStart = {});
void render(float dt);
// Phase 0 began, 1 moved, 2 ended, 3 cancelled; others are refused here, at once.
void touch(int phase, int id, float xPixels, float yPixels);
void pause();
void resume();
void showPausePopup();
// The new surface size of a context that is still the same; refits the screens only.
void resize(int widthPixels, int heightPixels);
// True when the game takes the Back button (as published at the end of the last engine
// turn); the press itself runs on the engine thread. Any thread.
bool backPressed();
void callback(int64_t value);
// Live on the engine thread; elsewhere the value published at the end of the last
// engine turn.
int gameStatus();

// Whether the host should draw another frame soon: something changed, a timer or an
// action is live, or a call waits for the next frame. A host that draws only on request
// (GLSurfaceView's RENDERMODE_WHEN_DIRTY) asks after each frame and after each call it
// hands over; false means the screen shows what it would show anyway. Any thread.
bool wantsFrames();

EngineGate& gate();
size_t liveTouchCount();
// Forget the engine thread, the queue and the touches; tests only.
void resetForTests();

} // namespace pilo::threaded
