#pragma once

#include <cstdint>

namespace pilo {

class PlayLayer;

// The play layer of the running scene (its child with tag 99), or null on any other
// screen.
PlayLayer* runningPlayLayer();

// What the host's natives do, apart from the JNI plumbing.
// 1: the pause panel is up; 0: a game is running or opening; 2: no game.
int nativeGetGameStatus();
// Opens the pause panel when the play screen is running; elsewhere nothing.
void nativeShowPausePopup();
// The Back button of an Android host. True when the running screen takes it: play
// (Back pauses), the pause panel (it resumes), a result panel and the screens below the
// menu (they return to the menu). On the menu and the splash it is the host's: the app
// leaves, as Back does elsewhere.
bool backGoesToGame();
// Does what backGoesToGame promised for the screen running now; elsewhere nothing.
void nativeBackPressed();
// Runs the advertisement call-back behind the handle the host was given; 0, unknown,
// already used handles and values with any of the high 32 bits set only leave a log
// line.
void nativeCallback(int64_t value);
// Any thread: whether an answer can still run when its turn comes, that is whether its
// handle is outstanding now (a handle is before the host hears of it). Logs as
// nativeCallback would when not.
bool callbackWorthQueueing(int64_t value);

} // namespace pilo
