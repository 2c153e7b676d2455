#pragma once

#include "options.h"
#include "script.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace pilo {
class Renderer;
}

namespace pilo::desktop {

class AutoplayDriver;
class LateAudio;
class DesktopGraphics;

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
    // Sleeps until an event comes while frames would change nothing; frame time that
    // passes meanwhile counts for scripted waits and --frames.
    void waitWhileIdle();
    void runScript();
    void frame(float dt);
    bool writeScreenshot(const std::string& path);
    void keyEvent(const std::string& name, bool down, bool repeat);
    void resize(int w, int h);
    void openController(int deviceIndex);
    void closeController(int instanceId);

    Options options_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    std::vector<ScriptCommand> script_;
    size_t scriptPos_ = 0;
    long scriptWait_ = 0;
    std::unique_ptr<DesktopGraphics> graphics_;
    SDL_Window* window_ = nullptr; // owned by graphics_; null headless
    Renderer* renderer_ = nullptr; // owned by the director
    LateAudio* audio_ = nullptr;   // owned by the audio engine
    long frameCount_ = 0;
    double fakeClockMs_ = 0;
    bool mouseDown_ = false;
    bool backgrounded_ = false;
    bool hidden_ = false; // minimised or unmapped: nothing to draw on
    bool quit_ = false;
    int exitStatus_ = 0;
};

} // namespace pilo::desktop
