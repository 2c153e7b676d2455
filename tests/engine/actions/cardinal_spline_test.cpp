#include "action_test_util.h"
#include "engine/actions/actions.h"
#include "engine/node.h"

#include <gtest/gtest.h>
#include <vector>

namespace pilo {
namespace {

using testing::expectNear;

const std::vector<Vec2> kOpen{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class CardinalSplineTension : public ::testing::TestWithParam<float> {};

// Three segments over 3 s, stepped by 0.25 s: the node is on point i at i seconds.
TEST_P(CardinalSplineTension, PassesThroughEachPointAtItsTime)
{
    auto node = Node::create();
    node->setPosition(500, 500); // absolute path: where the node stood does not matter
    auto spline = CardinalSplineTo::create(3, kOpen, GetParam());
    ASSERT_TRUE(spline);
    spline->startWithTarget(node);
    for (int i = 1; i <= 3; ++i) {
        for (int frame = 0; frame < 4; ++frame) {
            spline->step(0.25f);
        }
        expectNear(node->position(), kOpen[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(spline->isDone());
    EXPECT_EQ(node->position(), kOpen.back());
}

INSTANTIATE_TEST_SUITE_P(Tensions, CardinalSplineTension, ::testing::Values(0.0f, 0.5f, 1.0f));

// Half way along the middle segment the curve bulges outwards by (1 - tension) / 2 * 2.5.
TEST(CardinalSplineShape, TensionSetsTheBulgeBetweenPoints)
{
    struct Case {
        float tension;
        float x;
    };
    for (const Case c : {Case{0, 11.25f}, Case{0.5f, 10.625f}, Case{1, 10}}) {
        auto spline = CardinalSplineTo::create(3, kOpen, c.tension);
        expectNear(spline->pointAt(0.5f), {c.x, 5}, 1e-4f);
    }
}

TEST(CardinalSplineShape, StartsAtPointZeroAndFollowsAClosedLoopSmoothly)
{
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    auto loop = CardinalSplineTo::create(4, square, 0);
    EXPECT_EQ(loop->pointAt(0), square.front());
    EXPECT_EQ(loop->pointAt(1), square.front());
    // Through the joint the path heads from the last corner towards the first one:
    // leaving point 0 it dips below the x axis, as it arrived from above.
    const Vec2 after = loop->pointAt(0.001f) - square.front();
    const Vec2 before = square.front() - loop->pointAt(0.999f);
    EXPECT_LT(after.y, -0.01f);
    expectNear(after, before, 1e-3f);

    // An open path with the same first points leaves along its first chord instead.
    auto open = CardinalSplineTo::create(3, kOpen, 0);
    EXPECT_NEAR(open->pointAt(0.001f).y, 0, 1e-3);
}

TEST(CardinalSplineShape, DegeneratePaths)
{
    auto single = CardinalSplineTo::create(1, {{4, 5}}, 0);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->pointAt(0.3f), Vec2(4, 5));
    EXPECT_FALSE(CardinalSplineTo::create(1, {}, 0));
}

// The balloon: a closed spline repeated for ever comes back to point 0 every loop.
TEST(CardinalSplineForever, BalloonReturnsToItsStartEachLoop)
{
    const std::vector<Vec2> path{{100, 200}, {104, 203}, {101, 209}, {96, 204}, {100, 200}};
    auto node = Node::create();
    auto drift = RepeatForever::create(CardinalSplineTo::create(2, path, 0));
    drift->startWithTarget(node);
    drift->step(0.5f);
    expectNear(node->position(), path[1]);
    drift->step(1.5f);
    expectNear(node->position(), path[0]);
    drift->step(2.5f); // 0.5 s into the third loop
    expectNear(node->position(), path[1]);
}

} // namespace
} // namespace pilo
