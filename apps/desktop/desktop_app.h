#pragma once

#include "engine/clock.h"
#include "engine/geometry.h"
#include "host/key_input.h"
#include "host/script_runner.h"
#include "options.h"
#include "replay/replay_session.h"

#include <memory>
#include <optional>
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
class PlaybackDriver;
class FullScreen;

// The desktop program: a window (or an off-screen surface), the frame loop, input and
// the scripted run. run() returns the process exit status.
class DesktopApp : private replay::InputSink, private ScriptTarget {
public:
    explicit DesktopApp(Options options);
    ~DesktopApp() override;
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
    // The script's sync: tells standard output and waits for a line on standard input.
    void syncWithOutside(const std::string& name);
    // The script's resize: the window system's resize of the window, or the headless frame's.
    void resizeWindow(int width, int height);
    bool scriptEndsRun() const;
    void frame(float dt);
    bool writeScreenshot(const std::string& path);
    void keyEvent(const std::string& name, bool down, bool repeat);
    void resize(int w, int h);
    // The mouse or a finger hides the keyboard focus until the next focus key.
    void pointerUsed();
    void openController(int deviceIndex);
    void closeController(int instanceId);

    // --- replays (desktop_replay.cpp)
    bool loadReplay(); // false (one line said) when the file is refused
    void startReplays();
    void useRecordedHandling();
    void gameTick(bool draw);
    int replayTicks(int ticks);
    bool replayKey(const std::string& name, bool down);
    void checkPlayback();
    void saveReplay(replay::Replay&& r);
    void endReplays();
    // Every input to the game passes here, so a recording holds it.
    void gameKey(const std::string& name, bool down);
    void touchPixels(int phase, int id, float x, float y);
    void touchPoints(int phase, int id, Vec2 point);
    void focusChanged(bool background);
    // ScriptTarget: a script's commands, through the same path.
    void scriptKey(const std::string& name, bool down) override;
    void scriptTouch(int phase, Vec2 point) override;
    void scriptPointerUsed() override;
    void scriptScreenshot(const std::string& path) override;
    bool scriptSync(const std::string& name) override;
    void scriptResize(int width, int height) override;
    // replay::InputSink: a replay's inputs, through the same path.
    void key(const std::string& name, bool down) override;
    void touch(int phase, int id, Vec2 point) override;
    void focus(bool background) override;

    Options options_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    std::unique_ptr<FullScreen> fullScreen_;
    ScriptRunner script_;
    std::unique_ptr<DesktopGraphics> graphics_;
    SDL_Window* window_ = nullptr; // owned by graphics_; null headless
    Renderer* renderer_ = nullptr; // owned by the director
    LateAudio* audio_ = nullptr;   // owned by the audio engine
    long frameCount_ = 0;
    FixedStep pacer_;
    uint64_t ticks_ = 0;
    bool drawFrames_ = true;
    std::unique_ptr<replay::Session> session_;
    std::unique_ptr<PlaybackDriver> playback_;
    std::optional<replay::Replay> replay_; // the file given to --replay
    std::string replayFolder_;             // the throwaway data folder of a playback
    bool replayReported_ = false;
    bool replayPaused_ = false;
    bool fastForward_ = false;
    bool recordWritten_ = false;
    bool mouseDown_ = false;
    bool focusShown_ = true;
    KeyInput keys_;
    bool backgrounded_ = false;
    bool hidden_ = false; // minimised or unmapped: nothing to draw on
    bool quit_ = false;
    int exitStatus_ = 0;
};

} // namespace pilo::desktop
