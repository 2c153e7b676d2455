#pragma once

#include "common/host_services.h"
#include "common/screen_registry.h"
#include "engine/audio_engine.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/texture_cache.h"
#include "engine/sprite.h"
#include "harness/game_harness.h"
#include "screens/screen_routes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pilo::testing::screens {

// Records what the game asks of the host; the advertisement call-backs wait until a
// test answers them with runPendingCallback.
class RecordingHost : public HostServices {
public:
    std::vector<int64_t> ads;
    std::vector<int> rankings;
    std::vector<std::pair<std::string, std::string>> events;
    int news = 0;
    std::string hostClass = "org/pilo/PiloHost";

    void showAds(int64_t handle) override { ads.push_back(handle); }
    void funcType(const std::string& type, const std::string& value) override
    {
        events.emplace_back(type, value);
    }
    void showNews() override { ++news; }
    void showRanking(int board) override { rankings.push_back(board); }
    void setRanking(int, int) override {}
    std::string className() const override { return hostClass; }
};

// Boots the game at a window size and language with every screen registered and a
// recording host installed.
class ScreenTest : public ::testing::Test {
protected:
    void boot(Size window = {320, 480}, const std::string& language = "en")
    {
        harness.reset();
        harness = std::make_unique<GameHarness>(window);
        setCurrentLanguage(language);
        auto recording = std::make_unique<RecordingHost>();
        host = recording.get();
        setHostServices(std::move(recording));
        registerAllScreens();
    }

    void TearDown() override
    {
        host = nullptr;
        harness.reset();
    }

    // Runs the screen as the first scene and lets one frame pass.
    template <class T> T* show(ScreenId id)
    {
        Director::instance().runWithScene(buildScreen(id));
        harness->step();
        return harness->screenAs<T>();
    }

    // Steps until the running screen is a T (routes fade for 1.2 s).
    template <class T> T* waitFor(int maxFrames = 5 * 60)
    {
        harness->stepUntil([this] { return harness->screenAs<T>() != nullptr; }, maxFrames);
        return harness->screenAs<T>();
    }

    // Taps the middle of a node, wherever it sits in the tree.
    void tapNode(const Node* node)
    {
        ASSERT_NE(node, nullptr);
        const Size s = node->contentSize();
        harness->tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }

    static SettingsStore& store() { return SettingsStore::instance(); }
    // What is on disk: unflushed writes are dropped first.
    static int stored(const std::string& key, int missing = -999)
    {
        store().close();
        return store().getIntegerForKey(key, missing);
    }
    static size_t sounds(const std::string& entry)
    {
        return AudioEngine::instance().countOf(entry);
    }
    static bool showsFile(const Sprite* sprite, const std::string& file)
    {
        const Texture* t = TextureCache::instance().textureForKey(file);
        return sprite && t && sprite->texture() == t;
    }

    std::unique_ptr<GameHarness> harness;
    RecordingHost* host = nullptr;
};

} // namespace pilo::testing::screens
