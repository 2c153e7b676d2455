#pragma once

#include "key_input.h"
#include "options.h"
#include "script.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace pilo {
class SdlRenderer;
}

namespace pilo::desktop {

class AutoplayDriver;
class FullScreen;

// The desktop program: a window (or an off-screen surface), the frame loop, input and
// the scripted run. run() returns the process exit status.
class DesktopApp {
public:
    explicit DesktopApp(Options options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    int run();

private:
    bool setUpPaths();
    bool setUpVideo();
    void loop();
    bool pumpEvents(); // false when the window closes
    void runScript();
    void frame(float dt);
    bool writeScreenshot(const std::string& path);
    void keyEvent(const std::string& name, bool down, bool repeat);
    void resize(int w, int h);
    // The mouse or a finger hides the keyboard focus until the next focus key.
    void pointerUsed();
    void openController(int deviceIndex);
    void closeController(int instanceId);

    Options options_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    std::unique_ptr<FullScreen> fullScreen_;
    std::vector<ScriptCommand> script_;
    size_t scriptPos_ = 0;
    long scriptWait_ = 0;
    SDL_Window* window_ = nullptr;
    SdlRenderer* renderer_ = nullptr; // owned by the director
    long frameCount_ = 0;
    double fakeClockMs_ = 0;
    bool mouseDown_ = false;
    bool focusShown_ = true;
    KeyInput keys_;
    bool backgrounded_ = false;
    bool quit_ = false;
    int exitStatus_ = 0;
};

} // namespace pilo::desktop
