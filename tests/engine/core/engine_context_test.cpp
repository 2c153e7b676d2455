/*
 * Fills the shared engine state with scenes, timers, actions, cached pictures, observers and
 * sounds, calls one reset and checks that nothing is left or comes back in later frames. A second
 * test shows that the separate instance() accessors return the context's own members, which is why
 * resetting the context reaches the state that other code uses.
 */
#include "engine/actions/actions.h"
#include "engine/engine_context.h"
#include "engine/resources/image.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "harness/engine_harness.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace pilo {
namespace {

struct Ticker : Node {
    static Ref<Ticker> create() { return Ref<Ticker>(new Ticker); }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

// The one reset between tests leaves none of the state a test could leak into the next.
TEST(EngineContext, ResetLeavesNothingOfTheLastTestBehind)
{
    testing::EngineHarness h;
    auto& c = EngineContext::instance();
    auto scene = Scene::create();
    auto ticker = Ticker::create();
    scene->addChild(ticker);
    c.director.runWithScene(scene);
    h.step();
    ticker->schedule(&Ticker::tick);
    ticker->runAction(MoveBy::create(10, {1, 0}));
    // No step follows, so this change is still waiting when reset runs; the frames stepped
    // afterwards would bring the scene up if the request survived.
    c.director.replaceScene(Scene::create());
    const std::vector<uint8_t> white(16, 255);
    const auto png = std::filesystem::temp_directory_path() / "pilo-context-probe.png";
    ASSERT_TRUE(savePng(png.string(), white.data(), 2, 2));
    Ref<Texture> texture(c.textures.addImage(png.string()));
    std::filesystem::remove(png);
    ASSERT_NE(texture, nullptr);
    c.frames.addSpriteFrame("probe.png", SpriteFrame::create(texture, {0, 0, 2, 2}));
    int notified = 0;
    c.notifications.addObserver(&notified, "probe", [&](Object*) { ++notified; });
    c.audio.playEffect("sound/probe.wav");
    // Without these preconditions the zero counts after the reset would pass even if it did
    // nothing.
    ASSERT_EQ(c.textures.count(), 1u);
    ASSERT_GT(c.director.scheduler().timerCount(), 0u);
    ASSERT_GT(c.director.actionManager().size(), 0u);

    c.reset();

    EXPECT_EQ(c.director.runningScene(), nullptr);
    EXPECT_FALSE(c.director.isTransitionRunning());
    EXPECT_EQ(c.director.scheduler().timerCount(), 0u);
    EXPECT_EQ(c.director.actionManager().size(), 0u);
    EXPECT_EQ(c.frames.count(), 0u);
    EXPECT_EQ(c.textures.count(), 0u);
    EXPECT_EQ(c.notifications.observerCount(), 0u);
    EXPECT_TRUE(c.audio.history().empty());
    h.step(3);
    EXPECT_EQ(c.director.runningScene(), nullptr) << "no scene change was left pending";
    // The local reference keeps the ticker alive past the reset, so a timer left behind would have
    // counted here.
    EXPECT_EQ(ticker->ticks, 0);
    // A surviving observer would raise the count through its captured reference.
    c.notifications.postNotification("probe");
    EXPECT_EQ(notified, 0);
}

// The accessors every layer uses are the context's members.
TEST(EngineContext, SharedInstancesAreItsMembers)
{
    auto& c = EngineContext::instance();
    // Addresses are compared: an equal but separate object would escape the reset.
    EXPECT_EQ(&Director::instance(), &c.director);
    EXPECT_EQ(&FileUtils::instance(), &c.files);
    EXPECT_EQ(&TextureCache::instance(), &c.textures);
    EXPECT_EQ(&SpriteFrameCache::instance(), &c.frames);
    EXPECT_EQ(&NotificationCenter::instance(), &c.notifications);
    EXPECT_EQ(&AudioEngine::instance(), &c.audio);
    EXPECT_EQ(&SettingsStore::instance(), &c.settings);
}

} // namespace
} // namespace pilo
