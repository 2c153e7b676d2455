#pragma once

#include "engine/clock.h"
#include "engine/geometry.h"
#include "host/key_input.h"
#include "host/script_runner.h"
#include "replay/replay_session.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pilo::web {

class WebCanvas;

// What the page asks for (its address parameters and settings).
struct WebOptions {
    std::string language;        // empty: the browser's
    std::string promotionServer; // empty: no promotion is asked for
    long seed = -1;              // the first game's seed; a fresh one when negative
    std::string script;          // a script's text; empty for a player's page
};

// The game in a browser page: the canvas, the frame loop on the page's animation
// frames, input from the page and the scripted run of the tests. Frames run while
// something moves or waits to be drawn and stop when nothing would change; the next
// input, resize or return of the page starts them again.
class WebApp : private replay::InputSink, private ScriptTarget {
public:
    explicit WebApp(WebOptions options);
    ~WebApp() override;
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Starts the engine and the frame loop; false (one log line) when the page cannot
    // draw.
    bool start();

    // --- from the page (web_input.cpp)
    void keyEvent(const std::string& name, bool down, bool repeat);
    // A touch or the mouse, in drawing-buffer pixels with the origin at the top left.
    void touchPixels(int phase, int id, float x, float y);
    // The mouse or a finger hides the keyboard focus until the next focus key.
    void pointerUsed();
    void pageHidden(bool hidden);
    void pageResized();
    // Starts the frame loop again if it had stopped.
    void wake();

    // --- what the tests and the page may ask (web_probe.cpp)
    const WebCanvas* canvas() const { return canvas_.get(); }
    uint64_t ticks() const { return ticks_; }
    bool scriptDone() const { return script_.done(); }
    // The name of the script's `sync` being waited at; empty when none.
    const std::string& syncName() const { return script_.heldAt(); }
    // The outside has looked: the script goes on after its `sync`.
    void syncDone();
    bool scripted() const { return scripted_; }
    double firstFrameMs() const { return firstFrameMs_; }
    bool looping() const { return looping_; }
    // Files written (settings, a replay, a promotion picture) since the page's storage was
    // last asked to keep them.
    bool storagePending() const;

private:
    bool frame(double nowMs);
    void gameTick(bool draw);
    bool writeScreenshot(const std::string& name);
    void persistIfWritten();
    void saveReplay(replay::Replay&& r);
    void gameKey(const std::string& name, bool down);
    void touchPoints(int phase, int id, Vec2 point);
    void focusChanged(bool background);
    // ScriptTarget: a script's commands, through the same path; a sync holds the script
    // until syncDone(), a resize gives the canvas that many pixels on the page.
    void scriptKey(const std::string& name, bool down) override;
    void scriptTouch(int phase, Vec2 point) override;
    void scriptPointerUsed() override;
    void scriptScreenshot(const std::string& path) override;
    bool scriptSync(const std::string& name) override;
    void scriptResize(int width, int height) override;
    // replay::InputSink
    void key(const std::string& name, bool down) override;
    void touch(int phase, int id, Vec2 point) override;
    void focus(bool background) override;

    WebOptions options_;
    bool scripted_ = false;
    ScriptRunner script_;
    std::unique_ptr<WebCanvas> canvas_;
    std::unique_ptr<replay::Session> session_;
    KeyInput keys_;
    FixedStep pacer_;
    uint64_t ticks_ = 0;
    double lastFrameMs_ = 0;
    double startMs_ = 0;
    double firstFrameMs_ = -1;
    bool looping_ = false;
    bool hidden_ = false;
    bool focusShown_ = true;
    uint64_t storeCommits_ = 0;
    size_t transfers_ = 0;
    bool replaySaved_ = false;
};

} // namespace pilo::web
