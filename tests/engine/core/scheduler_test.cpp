/*
 * Checks when a node's scheduled callbacks run, by stepping frames through the harness and
 * counting calls. The fixture puts one Ticker into a running scene; a test then schedules its
 * member functions, steps, and reads the counters. A step without an explicit length lasts 1/60 s,
 * so six of them make up a 0.1 s interval.
 */
#include "engine/scene.h"
#include "harness/engine_harness.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

class Ticker : public Node {
public:
    static Ref<Ticker> create() { return Ref<Ticker>(new Ticker); }
    void tick(float) { ++ticks; }
    void other(float) { ++others; }
    void selfStopping(float)
    {
        ++ticks;
        // Removes the timer from inside its own call, so the removal has to work in the middle of
        // the scheduler's update.
        unschedule(&Ticker::selfStopping);
    }
    int ticks = 0;
    int others = 0;
};

struct SchedulerTest : ::testing::Test {
    // Declared first, so it is constructed before the scene and ticker and destroyed after them.
    testing::EngineHarness h;
    Ref<Scene> scene = Scene::create();
    Ref<Ticker> t = Ticker::create();
    void SetUp() override
    {
        scene->addChild(t);
        Director::instance().runWithScene(scene);
    }
};

TEST_F(SchedulerTest, FirstCallAfterOneIntervalThenAtMostOncePerFrame)
{
    t->schedule(&Ticker::tick, 0.1f);
    h.step(5); // 0.083 s
    EXPECT_EQ(t->ticks, 0);
    h.step(1); // 0.1 s
    EXPECT_EQ(t->ticks, 1);
    // A huge frame still fires only once.
    h.step(1, 1.0f);
    // The 1.0 s frame spans ten intervals of 0.1 s but adds one call, not ten.
    EXPECT_EQ(t->ticks, 2);
}

TEST_F(SchedulerTest, ShortIntervalFiresEveryFrameAtMost)
{
    t->schedule(&Ticker::tick, 0.001f);
    h.step(10);
    EXPECT_EQ(t->ticks, 10);
}

TEST_F(SchedulerTest, AccumulationRestartsAfterFiring)
{
    // 0.03 s at 60 Hz: the accumulated 0.0333 fires and starts again from zero.
    t->schedule(&Ticker::tick, 0.03f);
    h.step(6);
    EXPECT_EQ(t->ticks, 3);
}

TEST_F(SchedulerTest, UnscheduleInsideOwnCallbackAndByMemberIdentity)
{
    t->schedule(&Ticker::selfStopping, 0);
    t->schedule(&Ticker::other, 0);
    h.step(3);
    EXPECT_EQ(t->ticks, 1);
    EXPECT_EQ(t->others, 3);
    t->unschedule(&Ticker::other);
    h.step(2);
    EXPECT_EQ(t->others, 3);
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterDelay)
{
    t->scheduleOnce(&Ticker::tick, 0.5f);
    // 29 frames are 0.483 s, just short of the delay; the 30th reaches 0.5 s.
    h.step(29);
    EXPECT_EQ(t->ticks, 0);
    h.step(1);
    EXPECT_EQ(t->ticks, 1);
    h.step(60);
    EXPECT_EQ(t->ticks, 1);
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
}

TEST_F(SchedulerTest, RescheduleKeepsOneTimer)
{
    t->schedule(&Ticker::tick, 0.1f);
    t->schedule(&Ticker::tick, 0.1f);
    h.step(6);
    // Two separate timers would have given 2 here.
    EXPECT_EQ(t->ticks, 1);
}

TEST_F(SchedulerTest, PausedDirectorRunsNoTimers)
{
    t->schedule(&Ticker::tick, 0);
    Director::instance().pause();
    h.step(5);
    EXPECT_EQ(t->ticks, 0);
    Director::instance().resume();
    h.step(1);
    EXPECT_EQ(t->ticks, 1);
}

TEST_F(SchedulerTest, RemovalWithCleanupStopsTimers)
{
    t->schedule(&Ticker::tick, 0);
    Ref<Ticker> keep = t;
    t->removeFromParent(true);
    // Adding the node back shows that cleanup dropped the timer; one merely waiting would fire
    // again.
    scene->addChild(t);
    h.step(3);
    EXPECT_EQ(t->ticks, 0);
}

TEST_F(SchedulerTest, NodeOutsideTheSceneWaits)
{
    t->schedule(&Ticker::tick, 0);
    t->removeFromParent(false);
    h.step(3);
    EXPECT_EQ(t->ticks, 0);
    scene->addChild(t);
    h.step(2);
    // The three frames spent outside the scene are not made up for.
    EXPECT_EQ(t->ticks, 2);
}

} // namespace
} // namespace pilo
