// The player's own key repeat, counted in 60 Hz frames as the game runs them.
#include "host/key_repeat.h"

#include <gtest/gtest.h>
#include <vector>

namespace pilo::desktop {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The frames (1 = the first after the press) on which a step falls.
std::vector<int> stepFrames(KeyRepeat& r, int frames)
{
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
        if (r.advance(kFrame) != 0) {
            out.push_back(f);
        }
    }
    return out;
}

TEST(KeyRepeat, FramesBetweenRepeatsFollowTheDelayAndTheInterval)
{
    struct Case {
        float delay, interval;
        std::vector<int> frames;
    };
    const Case cases[] = {
        // Today's timing: the first repeat on frame 8, then every second frame.
        {0.13f, 0.03f, {8, 10, 12, 14, 16, 18, 20}},
        {0.25f, 0.05f, {15, 18}},
        {0.05f, 0.10f, {3, 9, 15}},
        // Shorter than a frame: once a frame, never twice.
        {0.01f, 0.01f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.delay << " s, then " << c.interval << " s");
        KeyRepeat r;
        r.press(1, c.delay, c.interval);
        EXPECT_EQ(stepFrames(r, 20), c.frames);
    }
}

TEST(KeyRepeat, OnlyTheHeldDirectionsReleaseStopsIt)
{
    KeyRepeat r;
    r.press(-1, 0.1f, 0.1f);
    r.press(1, 0.1f, 0.1f); // right replaces left, as the on-screen buttons do
    r.release(-1);
    EXPECT_EQ(r.held(), 1);
    EXPECT_EQ(stepFrames(r, 6), std::vector<int>{6});
    r.release(1);
    EXPECT_TRUE(stepFrames(r, 30).empty());
}

} // namespace
} // namespace pilo::desktop
