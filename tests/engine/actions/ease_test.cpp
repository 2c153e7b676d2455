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

} // namespace
} // namespace pilo
