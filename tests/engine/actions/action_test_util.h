#pragma once

#include "engine/action.h"
#include "engine/node.h"

#include <gtest/gtest.h>

namespace pilo::testing {

inline constexpr float kFrame = 1.0f / 60;

// Steps until the action is done; returns the frame on which it finished, or -1.
inline int framesUntilDone(Action& action, float dt = kFrame, int limit = 100000)
{
    for (int frame = 1; frame <= limit; ++frame) {
        action.step(dt);
        if (action.isDone()) {
            return frame;
        }
    }
    return -1;
}

inline void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace pilo::testing
