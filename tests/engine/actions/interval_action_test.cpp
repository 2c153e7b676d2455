/*
 * Checks how actions with a duration turn steps of time into node state, and on which frame they
 * finish. A test starts an action on a node, which fixes the start values, then steps it by hand
 * or through an ActionManager and reads the node back. Two parameterised suites carry most of the
 * cases: one varies duration and step size, the other runs each kind of leaf action to its half
 * and its end. End values are compared exactly, because a relative action that ended slightly off
 * would pass the error on to whatever runs next.
 */
#include "action_test_util.h"
#include "engine/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/node.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pilo {
namespace {

using testing::framesUntilDone;
using testing::kFrame;

// The frames field is the number of steps of dt after which the action must be done, and not one
// step sooner.
struct CompletionCase {
    float duration;
    float dt;
    int frames;
};

class IntervalActionCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(IntervalActionCompletion, EndsOnTheFrameThatReachesTheDurationExactlyAtTheEnd)
{
    const auto c = GetParam();
    auto node = Node::create();
    node->setPosition(3.1f, -7.7f);
    auto move = MoveBy::create(c.duration, {12.3f, 45.6f});
    move->startWithTarget(node);
    // Runs one step short of the expected count, so that an action ending early fails here with
    // its frame number.
    for (int frame = 1; frame < c.frames; ++frame) {
        move->step(c.dt);
        ASSERT_FALSE(move->isDone()) << "frame " << frame;
    }
    move->step(c.dt);
    EXPECT_TRUE(move->isDone());
    // The sum is written out in floats instead of as a rounded literal, because the end must equal
    // start plus offset to the last bit.
    EXPECT_EQ(node->position(), Vec2(3.1f, -7.7f) + Vec2(12.3f, 45.6f));
}

// A duration that is no multiple of the step ends on the frame that passes it: 0.25 s in steps of
// 0.1 s is still running at 0.2 and done on the third step. Zero and negative durations are done
// on their first step, without a division by the duration spoiling the result.
INSTANTIATE_TEST_SUITE_P(
    Frames, IntervalActionCompletion,
    ::testing::Values(CompletionCase{1.0f, kFrame, 60}, CompletionCase{0.5f, kFrame, 30},
                      CompletionCase{0.45f, kFrame, 27}, CompletionCase{0.3f, 0.1f, 3},
                      CompletionCase{0.25f, 0.1f, 3}, CompletionCase{2.0f, 1.0f / 30, 60},
                      CompletionCase{0.0f, kFrame, 1}, CompletionCase{-1.0f, kFrame, 1}));

TEST(IntervalActionManager, FirstPassAddsFullDtAndTheLastFrameRemovesTheAction)
{
    auto node = Node::create();
    node->onEnter(); // the manager only steps running targets
    ActionManager manager;
    manager.add(MoveBy::create(1.0f, {60, 0}), node);

    // The first update already counts its whole dt: 60 units in 1 s make 1 unit after one frame of
    // 1/60 s.
    manager.update(kFrame);
    EXPECT_FLOAT_EQ(node->position().x, 1.0f);
    for (int frame = 2; frame < 60; ++frame) {
        manager.update(kFrame);
    }
    // After 59 updates the manager still holds the action; the 60th both finishes it and drops it.
    EXPECT_EQ(manager.size(), 1u);
    manager.update(kFrame);
    EXPECT_EQ(manager.size(), 0u);
    EXPECT_EQ(node->position(), Vec2(60, 0));
    node->onExit();
}

// Each leaf action runs half way and then to its end, whose value must be exact.
struct LeafCase {
    std::string name;
    // A factory, so that the action is made inside the test body, once the node has been prepared.
    std::function<Ref<ActionInterval>()> make;
    // Sets the start state. It runs before startWithTarget, since the actions take their start
    // values from the node.
    std::function<void(Node&)> prepare;
    std::function<void(const Node&)> atHalf;
    std::function<void(const Node&)> atEnd;
};

class LeafActionEnd : public ::testing::TestWithParam<LeafCase> {};

TEST_P(LeafActionEnd, HalfWayAndExactEnd)
{
    const auto& c = GetParam();
    auto node = Node::create();
    c.prepare(*node);
    auto action = c.make();
    action->startWithTarget(node);
    action->step(0.5f);
    c.atHalf(*node);
    action->step(0.5f);
    ASSERT_TRUE(action->isDone());
    c.atEnd(*node);
}

// Opacity is a whole number, so half way is rounded: a fade from 0 to 255 reaches 127.5 and must
// read 128. The last argument names each test after its case, which is why the names hold letters
// only.
INSTANTIATE_TEST_SUITE_P(
    Leaves, LeafActionEnd,
    ::testing::Values(
        LeafCase{"MoveTo",
                 [] {
                     return Ref<ActionInterval>(MoveTo::create(1, {0.3f, 0.7f}));
                 },
                 [](Node& n) { n.setPosition(0.1f, 0.2f); },
                 [](const Node& n) {
                     testing::expectNear(n.position(), {0.2f, 0.45f}, 1e-6f);
                 },
                 [](const Node& n) { EXPECT_EQ(n.position(), Vec2(0.3f, 0.7f)); }},
        LeafCase{"ScaleToUniform", [] { return Ref<ActionInterval>(ScaleTo::create(1, 0.3f)); },
                 [](Node& n) { n.setScale(5.0f); },
                 [](const Node& n) { EXPECT_FLOAT_EQ(n.scaleY(), 2.65f); },
                 [](const Node& n) {
                     // A single factor drives both axes. From 5 to 0.3 the half-way value is (5 +
                     // 0.3) / 2 = 2.65, and the end must be the given float itself.
                     EXPECT_EQ(n.scaleX(), 0.3f);
                     EXPECT_EQ(n.scaleY(), 0.3f);
                 }},
        LeafCase{"ScaleToAxes", [] { return Ref<ActionInterval>(ScaleTo::create(1, 2, 3)); },
                 [](Node&) {},
                 [](const Node& n) {
                     // The node starts at scale 1, so the axes are at (1 + 2) / 2 and (1 + 3) / 2,
                     // each moving at its own rate.
                     EXPECT_FLOAT_EQ(n.scaleX(), 1.5f);
                     EXPECT_FLOAT_EQ(n.scaleY(), 2.0f);
                 },
                 [](const Node& n) {
                     EXPECT_EQ(n.scaleX(), 2.0f);
                     EXPECT_EQ(n.scaleY(), 3.0f);
                 }},
        LeafCase{"ScaleByMultipliesTheStartScale",
                 [] { return Ref<ActionInterval>(ScaleBy::create(1, 3)); },
                 [](Node& n) { n.setScale(2.0f); },
                 [](const Node& n) { EXPECT_FLOAT_EQ(n.scale(), 4.0f); },
                 [](const Node& n) {
                     // The factor applies to the start scale: 2 * 3 = 6 at the end, and 4 half way
                     // between 2 and 6.
                     EXPECT_EQ(n.scaleX(), 6.0f);
                     EXPECT_EQ(n.scaleY(), 6.0f);
                 }},
        LeafCase{"RotateBy", [] { return Ref<ActionInterval>(RotateBy::create(1, 360)); },
                 [](Node& n) { n.setRotation(10); },
                 [](const Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 190.0f); },
                 [](const Node& n) { EXPECT_EQ(n.rotation(), 370.0f); }},
        LeafCase{"FadeIn", [] { return Ref<ActionInterval>(FadeIn::create(1)); },
                 [](Node& n) { n.setOpacity(0); },
                 [](const Node& n) { EXPECT_EQ(n.opacity(), 128); },
                 [](const Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        LeafCase{"FadeOut", [] { return Ref<ActionInterval>(FadeOut::create(1)); },
                 [](Node& n) { n.setOpacity(200); },
                 [](const Node& n) { EXPECT_EQ(n.opacity(), 100); },
                 [](const Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        LeafCase{"FadeTo", [] { return Ref<ActionInterval>(FadeTo::create(1, 7)); },
                 [](Node& n) { n.setOpacity(255); },
                 [](const Node& n) { EXPECT_EQ(n.opacity(), 131); },
                 [](const Node& n) { EXPECT_EQ(n.opacity(), 7); }},
        LeafCase{
            "JumpByLandsBetweenHopsAndAtTheEnd",
            [] {
                return Ref<ActionInterval>(JumpBy::create(1, {10.3f, -4.1f}, 20, 2));
            },
            [](Node& n) { n.setPosition(1.7f, 2.9f); },
            // half way is the landing between the two hops
            [](const Node& n) {
                // With two hops the height is back to zero at half time, which leaves half of the
                // straight offset: 5.15 across and 2.05 down.
                testing::expectNear(n.position(), {1.7f + 5.15f, 2.9f - 2.05f}, 1e-5f);
            },
            [](const Node& n) { EXPECT_EQ(n.position(), Vec2(1.7f, 2.9f) + Vec2(10.3f, -4.1f)); }}),
    [](const ::testing::TestParamInfo<LeafCase>& p) { return p.param.name; });

TEST(IntervalActionJump, EachHopPeaksAtItsHeight)
{
    auto node = Node::create();
    auto jump = JumpBy::create(1, {40, 0}, 12, 2);
    jump->startWithTarget(node);
    // Two hops in 1 s peak at 0.25 s and 0.75 s, while x moves evenly by 40 per second, giving 10
    // and 30.
    jump->step(0.25f);
    testing::expectNear(node->position(), {10, 12}, 1e-5f);
    jump->step(0.5f);
    testing::expectNear(node->position(), {30, 12}, 1e-5f);
}

TEST(IntervalActionRestart, StartWithTargetResetsSoRelativeActionsGoOnFromTheNewStart)
{
    auto node = Node::create();
    auto move = MoveBy::create(0.5f, {4, 0});
    for (int run = 1; run <= 3; ++run) {
        // The same action object is reused. Starting it again clears its elapsed time and takes
        // the node's present place as the new start, so the runs end at x = 4, 8 and 12.
        move->startWithTarget(node);
        EXPECT_EQ(framesUntilDone(*move), 30);
        EXPECT_EQ(node->position(), Vec2(4.0f * static_cast<float>(run), 0));
    }
}

TEST(IntervalActionReverse, MoveByAndRotateByUndoThemselves)
{
    auto node = Node::create();
    node->setPosition(160, 448);
    node->setRotation(30);
    auto down = MoveBy::create(2, {0, -15});
    auto turn = RotateBy::create(1, 45);
    const std::vector<Ref<ActionInterval>> actions{down, down->reverse(), turn, turn->reverse()};
    for (const auto& a : actions) {
        // The actions run one after another, so a reverse starts from where its partner left the
        // node: y goes 448, 433, 448 and the rotation 30, 75, 30.
        a->startWithTarget(node);
        framesUntilDone(*a);
    }
    EXPECT_EQ(node->position(), Vec2(160, 448));
    EXPECT_EQ(node->rotation(), 30.0f);
}

TEST(InstantAction, ShowAndHideFireOnTheirFirstStep)
{
    auto node = Node::create();
    auto hide = Hide::create();
    hide->startWithTarget(node);
    // Starting alone changes nothing; the effect belongs to the first step.
    EXPECT_TRUE(node->isVisible());
    hide->step(kFrame);
    EXPECT_TRUE(hide->isDone());
    EXPECT_FALSE(node->isVisible());

    auto show = Show::create();
    show->startWithTarget(node);
    show->step(kFrame);
    EXPECT_TRUE(node->isVisible());
}

} // namespace
} // namespace pilo
