/*
 * Checks the actions that run others side by side or again and again. Spawn gives its parts the
 * same time and lasts as long as the longest, while Repeat and RepeatForever start their inner
 * action anew for each run, so relative moves add up. Time left at the end of a run goes into the
 * next one, which keeps loops in step whatever the frame length. The edge cases are zero runs, a
 * loop without length and a loop stopped from inside.
 */
#include "action_test_util.h"
#include "engine/actions/actions.h"
#include "engine/node.h"

#include <gtest/gtest.h>
#include <vector>

namespace pilo {
namespace {

using testing::framesUntilDone;
using testing::kFrame;

TEST(SpawnAction, RunsItsPartsTogetherAndEndsWithTheLongest)
{
    auto node = Node::create();
    int calls = 0;
    auto spawn = Spawn::create(MoveBy::create(1, {60, 0}), RotateBy::create(0.5f, 90),
                               CallFunc::create([&] { ++calls; }));
    ASSERT_TRUE(spawn);
    EXPECT_FLOAT_EQ(spawn->duration(), 1.0f);
    spawn->startWithTarget(node);
    for (int frame = 1; frame <= 30; ++frame) {
        // After 30 frames, 0.5 s, the turn and the call-back are finished while the move is half
        // way.
        spawn->step(kFrame);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->rotation(), 90.0f);
    EXPECT_NEAR(node->position().x, 30, 1e-3);

    // The finished rotation rests: it does not hold the node against other changes.
    node->setRotation(5);
    // The second half lasts another 30 frames. A turn that was still being applied would put the
    // rotation back to 90.
    EXPECT_EQ(framesUntilDone(*spawn), 30);
    EXPECT_EQ(node->rotation(), 5.0f);
    EXPECT_EQ(node->position(), Vec2(60, 0));
    EXPECT_EQ(calls, 1);
}

TEST(RepeatAction, RestartsTheActionSoRelativeMovesAddUp)
{
    auto node = Node::create();
    auto repeat = Repeat::create(MoveBy::create(0.5f, {10, 0}), 3);
    ASSERT_TRUE(repeat);
    EXPECT_FLOAT_EQ(repeat->duration(), 1.5f);
    repeat->startWithTarget(node);
    // Three runs of 0.5 s take 90 frames with no extra frame between runs, and each starts where
    // the last one ended.
    EXPECT_EQ(framesUntilDone(*repeat), 90);
    EXPECT_EQ(node->position(), Vec2(30, 0));
}

TEST(RepeatAction, OneStepAcrossSeveralRunsFinishesEachAndCarriesTheRest)
{
    auto node = Node::create();
    int calls = 0;
    auto repeat = Repeat::create(
        Sequence::create(MoveBy::create(0.1f, {1, 0}), CallFunc::create([&] { ++calls; })), 5);
    repeat->startWithTarget(node);
    // 0.35 s covers three runs of 0.1 s, hence three calls, and puts 0.05 s into the fourth: x = 3
    // + 0.5.
    repeat->step(0.35f);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->position().x, 3.5f, 1e-4);
    // The remaining 0.15 s finish the fourth run and the fifth, and the repeat ends exactly at 5.
    repeat->step(0.15f);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node->position(), Vec2(5, 0));
}

TEST(RepeatAction, ZeroTimesIsDoneWithoutRunning)
{
    auto node = Node::create();
    int calls = 0;
    auto repeat = Repeat::create(CallFunc::create([&] { ++calls; }), 0);
    repeat->startWithTarget(node);
    // The inner action is instant and would fire on its first step, so the zero count shows that
    // it was never run.
    repeat->step(kFrame);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Repeat::create(nullptr, 2));
}

// A one-second move of 10 repeated for ever, stepped with dt = 0.75: the time past the
// end of each loop moves the node on in the next one.
TEST(RepeatForeverAction, CarriesTheExcessTimeIntoTheNextLoop)
{
    auto node = Node::create();
    auto forever = RepeatForever::create(MoveBy::create(1, {10, 0}));
    ASSERT_TRUE(forever);
    forever->startWithTarget(node);
    const std::vector<float> expected{7.5f, 15, 22.5f, 30, 37.5f, 45};
    for (size_t i = 0; i < expected.size(); ++i) {
        // The second step reaches 1.5 s: the first loop ends at 10 and the remaining 0.5 s add 5,
        // giving 15. Dropping the excess would leave the node at 10.
        forever->step(0.75f);
        EXPECT_FLOAT_EQ(node->position().x, expected[i]) << "step " << i + 1;
        EXPECT_FALSE(forever->isDone());
    }
}

TEST(RepeatForeverAction, SunBobsAndReturnsExactlyEachLoop)
{
    auto node = Node::create();
    node->setPosition(280, 448);
    auto down = MoveBy::create(2, {0, -15});
    // The second part is the reverse of the first, so a loop has no net movement. It lasts 4 s,
    // which is the 240 frames of the inner for loop.
    auto bob = RepeatForever::create(Sequence::create(down, down->reverse()));
    bob->startWithTarget(node);
    for (int loop = 1; loop <= 3; ++loop) {
        for (int frame = 0; frame < 240; ++frame) {
            bob->step(kFrame);
        }
        EXPECT_NEAR(node->position().y, 448, 1e-3) << "loop " << loop;
    }
}

TEST(RepeatForeverAction, ZeroLengthLoopRunsOncePerStep)
{
    auto node = Node::create();
    int calls = 0;
    // A loop that takes no time can never use up the step. One run per step is the rule that keeps
    // step from looping without end.
    auto forever = RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })}));
    forever->startWithTarget(node);
    for (int frame = 0; frame < 4; ++frame) {
        forever->step(kFrame);
    }
    EXPECT_EQ(calls, 4);
}

TEST(RepeatForeverAction, StopFromInsideALoopEndsTheStep)
{
    auto node = Node::create();
    int calls = 0;
    Action* raw = nullptr;
    auto forever =
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                                   ++calls;
                                                   // The stop comes while the loop is being stepped.
                                                   // The remaining 0.9 s must be dropped, since the
                                                   // action no longer has a target to work on.
                                                   raw->stop();
                                               })));
    raw = forever.get();
    forever->startWithTarget(node);
    forever->step(1.0f); // would be ten loops
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(forever->target(), nullptr);
}

} // namespace
} // namespace pilo
