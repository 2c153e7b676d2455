/*
 * Checks the bounce curve as a plain function and then two easing wrappers that reshape the time
 * of the action inside them. The curve tests call bounceOut directly with a fraction of the
 * duration. The action tests start a wrapper on a fresh node and step it, so the time passes
 * through the curve before it reaches the wrapped move or turn. Values on the way are compared
 * with a tolerance, but a finished action has to land on its end value exactly.
 */
#include "action_test_util.h"
#include "engine/actions/actions.h"
#include "engine/node.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

struct CurveCase {
    float t;
    float value;
};

class EaseBounceOutCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EaseBounceOutCurve, Value)
{
    EXPECT_FLOAT_EQ(bounceOut(GetParam().t), GetParam().value);
}

// The points are the joints, dips and touches of the curve. For 0.2 the first arc gives 7.5625 *
// 0.2 * 0.2 = 0.3025.
INSTANTIATE_TEST_SUITE_P(Points, EaseBounceOutCurve,
                         ::testing::Values(CurveCase{0, 0}, CurveCase{0.2f, 0.3025f},
                                           CurveCase{1 / 2.75f, 1}, CurveCase{0.5f, 0.765625f},
                                           CurveCase{1.5f / 2.75f, 0.75f},
                                           CurveCase{2.25f / 2.75f, 0.9375f},
                                           CurveCase{2.625f / 2.75f, 0.984375f}, CurveCase{1, 1}));

TEST(EaseBounceOutCurve, EndsAreExact)
{
    EXPECT_EQ(bounceOut(0), 0.0f);
    EXPECT_EQ(bounceOut(1), 1.0f);
    // Times outside 0 to 1 are held at the ends and do not follow the curve further.
    EXPECT_EQ(bounceOut(-0.5f), 0.0f);
    EXPECT_EQ(bounceOut(1.5f), 1.0f);
}

TEST(EaseBounceOutAction, ReshapesTheTimeOfItsActionAndEndsExactly)
{
    auto node = Node::create();
    auto ease = EaseBounceOut::create(MoveBy::create(1, {100, 0}));
    ASSERT_TRUE(ease);
    EXPECT_FLOAT_EQ(ease->duration(), 1.0f);
    ease->startWithTarget(node);
    ease->step(0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 76.5625f);
    ease->step(0.5f);
    EXPECT_TRUE(ease->isDone());
    EXPECT_EQ(node->position(), Vec2(100, 0));
    EXPECT_FALSE(EaseBounceOut::create(nullptr));
}

TEST(EaseStepsAction, HoldsStillBetweenStepsAndEndsExactly)
{
    // A turn of 360 degrees in 3 s in 60 steps: 6 degrees every 1/20 s.
    auto node = Node::create();
    auto steps = EaseSteps::create(RotateBy::create(3, 360), 60);
    ASSERT_TRUE(steps);
    EXPECT_FLOAT_EQ(steps->duration(), 3.0f);
    steps->startWithTarget(node);
    int changes = 0;
    float last = node->rotation();
    for (int frame = 1; frame <= 180; ++frame) {
        steps->step(testing::kFrame);
        // Counting changes, not frames, shows that the node rests between steps: 180 frames must
        // give 60 changes.
        if (node->rotation() != last) {
            ++changes;
            // Every change lands on a whole step, on the frame that reaches it.
            EXPECT_NEAR(node->rotation(), float(frame / 3) * 6.0f, 1e-3f) << "frame " << frame;
            last = node->rotation();
        }
    }
    EXPECT_TRUE(steps->isDone());
    EXPECT_EQ(changes, 60);
    EXPECT_EQ(node->rotation(), 360.0f);
    EXPECT_FALSE(EaseSteps::create(nullptr, 4));
}

TEST(EaseStepsAction, RepeatsForeverWithoutDrift)
{
    auto node = Node::create();
    auto forever = RepeatForever::create(EaseSteps::create(RotateBy::create(1, 90), 4));
    forever->startWithTarget(node);
    // 600 frames are 10 s, so ten loops of one second, each turning on from where the last one
    // ended.
    for (int frame = 0; frame < 600; ++frame) {
        forever->step(testing::kFrame);
    }
    // Ten whole turns of 90 degrees, each in four even steps.
    EXPECT_NEAR(node->rotation(), 900.0f, 1e-2f);
}

} // namespace
} // namespace pilo
