#pragma once

#include "engine/geometry.h"
#include "host/script.h"

#include <string>
#include <vector>

namespace pilo {

// What a script's commands act on: the program's own input path and its pictures.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void scriptKey(const std::string& name, bool down) = 0;
    // A touch (id 0, the mouse's) at a point of the window, in points, origin bottom left.
    virtual void scriptTouch(int phase, Vec2 point) = 0;
    // A tap, press or move: the keyboard's focus hides, as for the mouse.
    virtual void scriptPointerUsed() = 0;
    virtual void scriptScreenshot(const std::string& path) = 0;
    // True when the script goes on at once; false holds it until ScriptRunner::resume().
    virtual bool scriptSync(const std::string& name) = 0;
    virtual void scriptResize(int width, int height) = 0;
};

// Runs a script frame by frame: step() before each frame runs the commands up to the
// next wait, then counts one frame of the wait (a closing wait counts down too, so a run
// may end with it).
class ScriptRunner {
public:
    void load(std::vector<ScriptCommand> commands) { commands_ = std::move(commands); }
    void step(ScriptTarget& target);
    // The outside has answered the sync the script held at.
    void resume()
    {
        held_ = false;
        heldAt_.clear();
    }

    bool empty() const { return commands_.empty(); }
    // Every command run and every wait counted.
    bool done() const { return pos_ >= commands_.size() && wait_ == 0 && !held_; }
    // Commands are due this very frame.
    bool runsNow() const { return pos_ < commands_.size() && wait_ == 0 && !held_; }
    bool hasCommandsLeft() const { return pos_ < commands_.size(); }
    long framesToWait() const { return wait_; }
    // Frames that passed without a step (a window asleep) still count for the wait.
    void skipFrames(long frames);
    bool takesScreenshots() const;
    bool held() const { return held_; }
    // The name of the sync held at.
    const std::string& heldAt() const { return heldAt_; }

private:
    std::vector<ScriptCommand> commands_;
    size_t pos_ = 0;
    long wait_ = 0;
    bool held_ = false;
    std::string heldAt_;
};

} // namespace pilo
