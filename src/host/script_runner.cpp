/*
 * Plays a parsed script against a ScriptTarget, a stretch of commands per frame. step() runs
 * commands one after another until a wait, a held sync or the end of the list stops it. The
 * position, the remaining wait and the hold are kept between calls, so the next step() goes on
 * where the last one stopped.
 */
#include "host/script_runner.h"

#include "common/running_screen.h"
#include "engine/director.h"

#include <algorithm>

namespace pilo {

void ScriptRunner::step(ScriptTarget& target)
{
    using K = ScriptCommand::Kind;
    const int began = int(Director::TouchPhase::Began);
    const int moved = int(Director::TouchPhase::Moved);
    const int ended = int(Director::TouchPhase::Ended);
    while (!held_) {
        // With "wait 2" this step sets wait_ to 2 and counts it to 1, the next counts it to 0, and
        // the one after runs the following command. "wait 0" doesn't end the step.
        if (wait_ > 0) {
            --wait_;
            return;
        }
        if (pos_ >= commands_.size()) {
            return;
        }
        // The position moves on before the command runs, so a sync that held isn't asked again
        // after resume().
        const ScriptCommand& c = commands_[pos_++];
        switch (c.kind) {
        case K::Wait:
            wait_ = c.frames;
            break;
        case K::Tap:
            target.scriptPointerUsed();
            target.scriptTouch(began, runningScreenPoint(c.x, c.y));
            target.scriptTouch(ended, runningScreenPoint(c.x, c.y));
            break;
        case K::Down:
            target.scriptPointerUsed();
            target.scriptTouch(began, runningScreenPoint(c.x, c.y));
            break;
        case K::Move:
            target.scriptPointerUsed();
            target.scriptTouch(moved, runningScreenPoint(c.x, c.y));
            break;
        case K::Up:
            target.scriptTouch(ended, runningScreenPoint(c.x, c.y));
            break;
        case K::Key:
            target.scriptKey(c.text, true);
            target.scriptKey(c.text, false);
            break;
        case K::KeyDown:
            target.scriptKey(c.text, true);
            break;
        case K::KeyUp:
            target.scriptKey(c.text, false);
            break;
        case K::Screenshot:
            target.scriptScreenshot(c.text);
            break;
        case K::Sync:
            if (!target.scriptSync(c.text)) {
                // The hold is set once scriptSync has returned, so resume() must come after that;
                // called from inside, it would be undone here.
                held_ = true;
                heldAt_ = c.text;
            }
            break;
        case K::Resize:
            target.scriptResize(int(c.x), int(c.y));
            break;
        }
    }
}

void ScriptRunner::skipFrames(long frames)
{
    // Frames beyond the wait are not carried over: a wait of 5 with 8 skipped ends at 0. A
    // negative count changes nothing.
    wait_ = std::max(0L, wait_ - std::max(0L, frames));
}

bool ScriptRunner::takesScreenshots() const
{
    return std::any_of(commands_.begin(), commands_.end(), [](const ScriptCommand& c) {
        return c.kind == ScriptCommand::Kind::Screenshot;
    });
}

} // namespace pilo
