/*
 * Feeds the fixed-step clock the lengths of display frames and checks how many game ticks it hands
 * back. Time short of a tick is carried to later calls, so the order of calls matters and each
 * test starts with a fresh FixedStep.
 */
#include "engine/clock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pilo {
namespace {

TEST(FixedStep, AnyDisplayRateGivesSixtyTicksASecond)
{
    for (int hz : {30, 50, 60, 75, 120, 144, 240}) {
        FixedStep step;
        int ticks = 0;
        for (int frame = 0; frame < hz * 10; ++frame) {
            const int n = step.advance(1.0 / hz);
            // The bound is 60 / hz rounded up: 2 at 50 Hz, 1 at 144 Hz.
            EXPECT_LE(n, (60 + hz - 1) / hz) << hz << " Hz";
            ticks += n;
        }
        EXPECT_NEAR(ticks, 600, 1) << hz << " Hz";
    }
}

TEST(FixedStep, SixtyHertzIsOneTickEveryFrame)
{
    FixedStep step;
    for (int frame = 0; frame < 100000; ++frame) {
        ASSERT_EQ(step.advance(1.0 / 60), 1) << "frame " << frame;
    }
}

TEST(FixedStep, FramesThatJitterAroundATickStayAtOneTickEach)
{
    FixedStep step;
    for (int frame = 0; frame < 6000; ++frame) {
        // Three frames add 1.5 - 0.75 - 0.75 = 0 ms, so the jitter never builds up to a whole
        // tick.
        const double jitter = (frame % 3 == 0 ? 1.5e-3 : -0.75e-3);
        ASSERT_EQ(step.advance(1.0 / 60 + jitter), 1) << "frame " << frame;
    }
}

TEST(FixedStep, AStallIsCutShortAndUnusableTimesAreNoTime)
{
    FixedStep step;
    // Five seconds would be 300 ticks; the step gives 6 and forgets the rest.
    EXPECT_EQ(step.advance(5.0), 6);
    EXPECT_EQ(step.advance(1.0 / 60), 1); // nothing of the stall is still owed
    EXPECT_EQ(step.advance(0), 0);
    EXPECT_EQ(step.advance(-1), 0);
    EXPECT_EQ(step.advance(std::nan("")), 0);
    EXPECT_EQ(step.advance(1.0 / 60), 1);
}

} // namespace
} // namespace pilo
