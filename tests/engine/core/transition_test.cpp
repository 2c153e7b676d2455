/*
 * Checks the order in which scenes enter and exit when one replaces another, with a fade and
 * without. Probe layers append their enter, exit and touch events to a shared log, and the tests
 * step the director through time and compare that log. With the fade the new scene enters before
 * the old one exits; with a direct replacement the old one exits first. In both cases nothing
 * changes until the frame in progress ends.
 */
#include "engine/scene.h"
#include "engine/transition.h"
#include "harness/engine_harness.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

struct Probe : Layer {
    std::vector<std::string>* log;
    std::string name;
    Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n))
    {
        setTouchEnabled(true);
    }
    void onEnter() override
    {
        // The base class runs first on entering and last on leaving, so both entries are logged
        // while the layer is entered.
        Layer::onEnter();
        log->push_back(name + " enter");
    }
    void onExit() override
    {
        log->push_back(name + " exit");
        Layer::onExit();
    }
    void touchesBegan(const TouchSet&) override { log->push_back(name + " touch"); }
};

Ref<Scene> sceneWith(Probe* p)
{
    auto s = Scene::create();
    s->addChild(p);
    return s;
}

TEST(Transition, NewEntryAtStartOldExitHalfWayNoTouchesInBetween)
{
    std::vector<std::string> log; // outlives the harness, whose teardown exits the scene
    testing::EngineHarness h;
    Ref<Probe> a(new Probe(&log, "a")), b(new Probe(&log, "b"));
    auto& d = Director::instance();
    d.runWithScene(sceneWith(a));
    d.replaceScene(TransitionFade::create(1.2f, sceneWith(b), {255, 255, 255}));
    EXPECT_EQ(log, (std::vector<std::string>{"a enter"}));
    h.step(1); // the replacement happens at the end of this frame
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b enter"}));
    EXPECT_TRUE(d.isTransitionRunning());

    // The fade has just begun and both layers have touch enabled, yet neither may log this tap.
    h.tap({10, 10});
    EXPECT_EQ(log.size(), 2u);

    // The colour hides the old scene half way: it goes then, the fade goes on.
    h.stepSeconds(0.55f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_NE(dynamic_cast<TransitionFade*>(d.runningScene())->outgoing(), nullptr);
    // Half of 1.2 s is 0.6 s: the steps so far stop just short of it at about 0.55 s, and this one
    // passes it at about 0.65 s.
    h.stepSeconds(0.1f);
    EXPECT_EQ(log.back(), "a exit");
    EXPECT_EQ(dynamic_cast<TransitionFade*>(d.runningScene())->outgoing(), nullptr);
    EXPECT_TRUE(d.isTransitionRunning());

    // This goes past the full 1.2 s, after which the running scene is b's own and no longer the
    // transition around it.
    h.stepSeconds(0.6f);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(d.isTransitionRunning());
    EXPECT_EQ(d.runningScene(), b->parent());
    h.tap({10, 10});
    EXPECT_EQ(log.back(), "b touch");
}

TEST(Transition, DirectReplaceHappensAtTheEndOfTheFrame)
{
    std::vector<std::string> log; // outlives the harness, whose teardown exits the scene
    testing::EngineHarness h;
    Ref<Probe> a(new Probe(&log, "a")), b(new Probe(&log, "b"));
    auto& d = Director::instance();
    d.runWithScene(sceneWith(a));
    d.replaceScene(sceneWith(b));
    // The request alone changes nothing yet; a's scene still runs until the step below.
    EXPECT_EQ(d.runningScene(), a->parent());
    h.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a exit", "b enter"}));
}

} // namespace
} // namespace pilo
