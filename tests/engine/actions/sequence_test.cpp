/*
 * Checks sequences: how one step of time is shared out among the parts, when call-backs fire, and
 * what happens when a call-back removes the very thing that is running. Most tests step the
 * sequence directly, while those about removal go through an ActionManager, because it then owns
 * the running action. Time left over when a part ends flows into the next part within the same
 * step, so a long step can finish several parts in order. The last test drives a sequence through
 * a bounce, whose curve also runs backwards.
 */
#include "action_test_util.h"
#include "engine/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/director.h"
#include "engine/node.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pilo {
namespace {

using testing::framesUntilDone;
using testing::kFrame;

TEST(SequenceTiming, MovesEndAtTheSumOfTheirDurations)
{
    auto node = Node::create();
    auto seq = Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.25f, {0, 10}),
                                MoveBy::create(0.25f, {-3, 0}));
    ASSERT_TRUE(seq);
    EXPECT_FLOAT_EQ(seq->duration(), 1.0f);
    seq->startWithTarget(node);
    for (int frame = 1; frame <= 30; ++frame) {
        seq->step(kFrame);
    }
    // The first part has ended exactly; the second has its few nanoseconds of excess.
    EXPECT_EQ(node->position().x, 10.0f);
    EXPECT_NEAR(node->position().y, 0, 1e-5);
    for (int frame = 31; frame < 60; ++frame) {
        seq->step(kFrame);
        ASSERT_FALSE(seq->isDone()) << "frame " << frame;
    }
    // The 60th frame ends the last part. The first and third moves both change x, so it ends at 10
    // - 3 = 7.
    seq->step(kFrame);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(node->position(), Vec2(7, 10));
}

TEST(SequenceTiming, OneLongStepFinishesEveryCrossedPartInOrder)
{
    auto node = Node::create();
    std::vector<std::string> log;
    // Makes a call-back that logs its name and where the node stood, such as "a@1,0". The casts
    // cut off fractions, so a part that stopped just short of its end would show up as a wrong
    // number. The name is captured by value because the call-back runs after note has returned.
    auto note = [&](std::string what) {
        return CallFuncN::create([&log, what](Node* n) {
            log.push_back(what + "@" + std::to_string(static_cast<int>(n->position().x)) + "," +
                          std::to_string(static_cast<int>(n->position().y)));
        });
    };
    auto seq = Sequence::create({MoveBy::create(0.1f, {1, 0}), note("a"), DelayTime::create(0),
                                 MoveBy::create(0.1f, {0, 1}), note("b"), note("c"),
                                 MoveBy::create(1.0f, {100, 0}), note("d")});
    seq->startWithTarget(node);
    // The moves of 0.1 s and 0.1 s use up 0.2 s and the zero delay none, which leaves 0.05 s for
    // the move of 100 in 1 s: 5 more units.
    seq->step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1,0", "b@1,1", "c@1,1"}));
    EXPECT_NEAR(node->position().x, 1 + 5, 1e-3); // 0.05 s into the last move
    // Brings the total to 1.2 s, the sum of all the parts, so the final call-back fires in this
    // step.
    seq->step(0.95f);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(log.back(), "d@101,1");
    EXPECT_EQ(log.size(), 4u);
}

TEST(SequenceCallBack, DelayThenCallFiresOnceOnTheFrameTheDelayEnds)
{
    auto node = Node::create();
    int calls = 0;
    auto seq = Sequence::create(DelayTime::create(2.0f), CallFunc::create([&] { ++calls; }));
    seq->startWithTarget(node);
    EXPECT_EQ(framesUntilDone(*seq), 120);
    EXPECT_EQ(calls, 1);
    // Stepping a sequence that is already done must not fire its call-back again.
    seq->step(kFrame);
    seq->step(kFrame);
    EXPECT_EQ(calls, 1);
}

TEST(SequenceCallBack, ZeroDelayCallFiresOnTheFirstManagerPass)
{
    auto node = Node::create();
    node->onEnter();
    ActionManager manager;
    int calls = 0;
    manager.add(Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++calls; })), node);
    EXPECT_EQ(calls, 0); // not at runAction time
    manager.update(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager.size(), 0u);
    manager.update(kFrame);
    EXPECT_EQ(calls, 1);
    node->onExit();
}

TEST(SequenceCallBack, InstantOnlySequenceFiresEachPartOnceInOrder)
{
    auto node = Node::create();
    std::string order;
    // The middle call-back reads the visibility that Hide has just set. The "h" in the result
    // shows that instant parts take effect one by one, even within one step.
    auto seq = Sequence::create({CallFunc::create([&] { order += "1"; }), Hide::create(),
                                 CallFunc::create([&] { order += node->isVisible() ? "v" : "h"; }),
                                 Show::create(), CallFunc::create([&] { order += "2"; })});
    seq->startWithTarget(node);
    seq->step(kFrame);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(order, "1h2");
    EXPECT_TRUE(node->isVisible());
}

TEST(SequenceRestart, RunningAgainStartsFromTheFirstPart)
{
    auto node = Node::create();
    int calls = 0;
    auto seq = Sequence::create(MoveBy::create(0.5f, {1, 0}), CallFunc::create([&] { ++calls; }),
                                MoveBy::create(0.5f, {0, 1}));
    seq->startWithTarget(node);
    // At 0.75 s the first move and the call-back are done and the second move is half way, so the
    // node is at (1, 0.5) and calls is 1.
    seq->step(0.75f);
    seq->startWithTarget(node); // cut short, from (1, 0.5)
    EXPECT_EQ(framesUntilDone(*seq), 60);
    EXPECT_EQ(calls, 2);
    // The second run adds a full (1, 1) to the place where the first was cut short.
    EXPECT_EQ(node->position(), Vec2(2, 1.5f));
}

TEST(SequenceCreate, NullPartFailsTheSequence)
{
    // One null part is enough to fail the creation, wherever it stands in the list.
    EXPECT_FALSE(Sequence::create({MoveBy::create(1, {1, 1}), nullptr}));
    EXPECT_FALSE(Spawn::create({nullptr}));
}

// The call-back removes its own target (with clean-up, which stops the node's actions)
// and the scene held the node's last reference: nothing after it may run or touch it.
TEST(SequenceCallBack, RemovingTheTargetMidSequenceStopsTheRest)
{
    auto& manager = Director::instance().actionManager();
    // Counts are compared with this starting value, so nodes held elsewhere do not disturb the
    // test.
    const int liveBefore = Node::liveCount();
    auto parent = Node::create();
    bool ranAfterRemoval = false;
    {
        // The local reference ends with this scope. From then on the parent's child list keeps the
        // child alive, and removal destroys it.
        auto child = Node::create();
        parent->addChild(child);
        // Entering the parent after the child was added makes the child run too; otherwise the
        // manager would not step its action.
        parent->onEnter();
        child->runAction(Sequence::create(
            {MoveBy::create(0.1f, {5, 0}),
             CallFuncN::create([](Node* n) { n->removeFromParent(); }),
             MoveBy::create(0.1f, {5, 0}), CallFunc::create([&] { ranAfterRemoval = true; })}));
    }
    EXPECT_EQ(Node::liveCount(), liveBefore + 2);
    manager.update(1.0f); // one step crosses every part
    EXPECT_FALSE(ranAfterRemoval);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_EQ(Node::liveCount(), liveBefore + 1); // the child is gone
    EXPECT_EQ(manager.countForTarget(parent), 0u);
    manager.update(kFrame);
    EXPECT_FALSE(ranAfterRemoval);
    parent->onExit();
}

TEST(SequenceCallBack, StoppingTheSequenceFromACallBackEndsTheStep)
{
    auto node = Node::create();
    node->onEnter();
    ActionManager manager;
    int later = 0;
    // The call-back needs the sequence before it exists, so it captures this variable by reference
    // and the pointer is filled in after creation. A counted reference captured here would make
    // the sequence keep itself alive.
    Action* raw = nullptr;
    auto seq = Sequence::create(
        {CallFunc::create([&] { manager.remove(raw); }), CallFunc::create([&] { ++later; })});
    raw = seq.get();
    manager.add(seq, node);
    seq.reset(); // the manager holds the only reference while it steps
    manager.update(kFrame);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(manager.size(), 0u);
    node->onExit();
}

// The board shake and the ready/go drop: two moves as one sequence under a bounce.
TEST(SequenceEase, BounceSwingsTheLastPartBackAndEndsExactly)
{
    auto node = Node::create();
    node->setPosition(102, 490);
    auto drop = EaseBounceOut::create(
        Sequence::create(MoveBy::create(0.3f, {0, -360}), MoveBy::create(0.15f, {0, 50})));
    ASSERT_TRUE(drop);
    EXPECT_FLOAT_EQ(drop->duration(), 0.45f);
    drop->startWithTarget(node);

    // Calling update passes a fraction of the duration straight in, so the curve can be tested at
    // chosen points without stepping there.
    drop->update(1.0f / 2.75f); // the curve first touches 1: the whole path is done
    EXPECT_NEAR(node->position().y, 490 - 310, 1e-2);
    drop->update(0.5f); // bounce dips to 0.765625: back into the second move
    // The bounce gives 0.765625 * 0.45 = 0.3445 s on the sequence's clock, 0.0445 s into the
    // second move or about 0.297 of it. That move was already complete, so the sequence has to
    // take it back.
    const float secondMove = (0.765625f * 0.45f - 0.3f) / 0.15f;
    EXPECT_NEAR(node->position().y, 490 - 360 + 50 * secondMove, 1e-2);
    drop->update(0.6f);
    // The dips before must leave no trace in the end value: 490 - 360 + 50 = 180.
    drop->update(1);
    EXPECT_EQ(node->position(), Vec2(102, 180));

    // And driven by steps, it ends on the frame the duration is reached.
    node->setPosition(102, 490);
    drop->startWithTarget(node);
    // 0.45 s at 60 frames a second is 27 frames.
    EXPECT_EQ(framesUntilDone(*drop), 27);
    EXPECT_EQ(node->position(), Vec2(102, 180));
}

} // namespace
} // namespace pilo
