#pragma once

namespace pilo {

// The application's answer to the platform's launch and lifecycle events. Whichever
// host runs the game (the JNI library, the desktop program, tests) forwards them here.
class AppDelegate {
public:
    static constexpr double kFrameInterval = 1.0 / 60;

    // Sets the frame interval and runs the splash as the first scene.
    bool applicationDidFinishLaunching();
    // During play the pause panel stops the game; anywhere else the director pauses.
    // The music pauses either way.
    void applicationDidEnterBackground();
    // A running or paused game stays as it is (its panel is up); elsewhere the director
    // resumes. The music comes back only when the player has it on.
    void applicationWillEnterForeground();
};

} // namespace pilo
