/*
 * Tests the path from script text to calls on a target, and the command line options beside it.
 * parseScript turns text into commands or an error naming the line; ScriptRunner then plays those
 * commands one step per frame against a ScriptTarget. The target here writes each call down as a
 * string, so a test can compare exactly what happened in which step. The options test feeds
 * argument arrays to parseOptions and checks both the values and the refusals.
 */
#include "host/script.h"
#include "host/script_runner.h"
#include "options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pilo::desktop {
namespace {

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlankLines)
{
    std::string error;
    auto s = parseScript("# start\nwait 10\ntap 160 280\n\ndown 1.5 2\nmove 3 4 # drag\nup 3 4\n"
                         "key SPACE\nkeydown Left\nkeyup left\nscreenshot out/a.png\n",
                         error);
    ASSERT_TRUE(s) << error;
    // Eleven lines of text give nine commands: the comment line and the blank one produce none,
    // and the comment behind the move is cut off.
    ASSERT_EQ(s->size(), 9u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ((*s)[0].kind, K::Wait);
    EXPECT_EQ((*s)[0].frames, 10);
    EXPECT_EQ((*s)[1].kind, K::Tap);
    EXPECT_FLOAT_EQ((*s)[1].x, 160);
    EXPECT_EQ((*s)[2].line, 5);
    EXPECT_FLOAT_EQ((*s)[2].x, 1.5f);
    // Key names come out in lower case, so SPACE and Left match the names written small.
    EXPECT_EQ((*s)[5].text, "space");
    EXPECT_EQ((*s)[6].kind, K::KeyDown);
    EXPECT_EQ((*s)[6].text, "left");
    EXPECT_EQ((*s)[8].text, "out/a.png");
}

TEST(Script, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"wait 1\njump 3\n", "script line 2: unknown command 'jump'"},
                          Case{"wait -4\n", "script line 1: wait takes a number of frames"},
                          Case{"wait ten\n", "script line 1: wait takes a number of frames"},
                          Case{"\n\ntap 1\n", "script line 3: tap takes X Y in base units"},
                          Case{"tap 1 2 3\n", "script line 1: tap takes X Y in base units"},
                          Case{"key f13\n", "script line 1: key takes one key name"},
                          Case{"screenshot\n", "script line 1: screenshot takes one path"}}) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, error)) << c.text;
        // rfind from position 0 matches only at the start, so a message may go on after the
        // expected words.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

// Records what a script did, one line per call.
class RecordingTarget : public ScriptTarget {
public:
    std::vector<std::string> calls;
    // The answer scriptSync gives; false makes the runner hold at the sync.
    bool syncGoesOn = true;

    void scriptKey(const std::string& name, bool down) override
    {
        calls.push_back((down ? "down " : "up ") + name);
    }
    void scriptTouch(int phase, Vec2 p) override
    {
        // Coordinates are cut to whole numbers, which keeps the expected strings short; use whole
        // base units in scripts checked this way.
        calls.push_back("touch " + std::to_string(phase) + " " + std::to_string(int(p.x)) + " " +
                        std::to_string(int(p.y)));
    }
    void scriptPointerUsed() override { calls.push_back("pointer"); }
    void scriptScreenshot(const std::string& path) override { calls.push_back("shot " + path); }
    bool scriptSync(const std::string& name) override
    {
        calls.push_back("sync " + name);
        return syncGoesOn;
    }
    void scriptResize(int w, int h) override
    {
        calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    }
};

// Parses and loads in one go. A script that fails to parse marks the test failed and gives a
// runner with no commands, because ASSERT cannot be used in a function that returns a value.
ScriptRunner runnerOf(const std::string& text)
{
    std::string error;
    auto commands = parseScript(text, error);
    EXPECT_TRUE(commands) << error;
    ScriptRunner runner;
    runner.load(commands ? std::move(*commands) : std::vector<ScriptCommand>());
    return runner;
}

TEST(ScriptRunner, RunsUpToEachWaitAndCountsEveryWaitDown)
{
    ScriptRunner runner = runnerOf("key x\ntap 10 20\nwait 2\nscreenshot a.png\nwait 1\n");
    RecordingTarget t;
    runner.step(t);
    // A key is a press and a release in the same step. A tap reports the pointer first, then phase
    // 0 and phase 2 at one point, with no move between.
    EXPECT_EQ(t.calls, (std::vector<std::string>{"down x", "up x", "pointer", "touch 0 10 20",
                                                 "touch 2 10 20"}));
    // That step was the wait's first frame, this is its second.
    runner.step(t);
    EXPECT_EQ(t.calls.size(), 5u);
    EXPECT_FALSE(runner.done());
    // The closing wait counts too: its one frame is this step's.
    runner.step(t);
    EXPECT_EQ(t.calls.back(), "shot a.png");
    EXPECT_TRUE(runner.done());
}

TEST(ScriptRunner, AHeldSyncStopsTheScriptUntilResumed)
{
    ScriptRunner runner = runnerOf("sync look\nresize 300 400\nwait 5\n");
    RecordingTarget t;
    t.syncGoesOn = false;
    runner.step(t);
    EXPECT_TRUE(runner.held());
    EXPECT_EQ(runner.heldAt(), "look");
    // Stepping while held does nothing and does not ask the target again, so the list keeps its
    // single sync.
    runner.step(t);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"sync look"}));
    runner.resume();
    runner.step(t);
    EXPECT_EQ(t.calls.back(), "resize 300x400");
    // Resuming goes on behind the sync instead of repeating it. The resize and the first of the
    // five wait frames fall in this one step, which leaves 4.
    EXPECT_EQ(runner.framesToWait(), 4);
    // Frames a sleeping window let pass count for the wait.
    runner.skipFrames(4);
    // Skipping the last 4 frames finishes the script without another step.
    EXPECT_TRUE(runner.done());
}

TEST(Options, FlagsAndTheirErrors)
{
    std::string error;
    const char* good[] = {"pilo",       "--window",     "640x960",  "--headless", "--frames",
                          "600",        "--screenshot", "menu.png", "--lang",     "ko",
                          "--autoplay", "--stage",      "7"};
    // The count must match the array, program name included: 13 entries.
    auto o = parseOptions(13, good, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 640);
    EXPECT_EQ(o->height, 960);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->screenshot, "menu.png");
    EXPECT_EQ(o->language, "ko");
    EXPECT_EQ(o->stage, 7);
    EXPECT_EQ(o->renderer, RendererKind::Auto);
    const char* sdl[] = {"pilo", "--renderer", "sdl"};
    // Asserted before the next line dereferences the result of the same parse.
    ASSERT_TRUE(parseOptions(3, sdl, error));
    EXPECT_EQ(parseOptions(3, sdl, error)->renderer, RendererKind::Sdl);

    // In order: a malformed size, a missing value, a stage out of range, an unknown renderer, a
    // missing renderer and an unknown flag. Each row has at least two entries, so bad[1] can name
    // it.
    for (std::vector<const char*> bad : {std::vector<const char*>{"pilo", "--window", "big"},
                                         {"pilo", "--frames"},
                                         {"pilo", "--stage", "81"},
                                         {"pilo", "--renderer", "vulkan"},
                                         {"pilo", "--renderer"},
                                         {"pilo", "--bogus"}}) {
        EXPECT_FALSE(parseOptions(int(bad.size()), bad.data(), error)) << bad[1];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace pilo::desktop
