#pragma once

#include <cstdint>

namespace pilo {

class Game;

// The play layer of the running scene (its child with tag 99), or null on any other
// screen.
Game* runningPlayLayer();

// What the host's natives do, apart from the JNI plumbing.
// 1: the pause panel is up; 0: a game is running or opening; 2: no game.
int nativeGetGameStatus();
// Opens the pause panel when the play screen is running; elsewhere nothing.
void nativeShowPausePopup();
// Runs the advertisement call-back behind the handle the host was given; 0, unknown,
// already used handles and values with any of the high 32 bits set only leave a log
// line.
void nativeCallback(int64_t value);
// Any thread: whether an answer can still run when its turn comes, that is whether its
// handle is outstanding now (a handle is before the host hears of it). Logs as
// nativeCallback would when not.
bool callbackWorthQueueing(int64_t value);

} // namespace pilo
