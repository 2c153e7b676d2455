#pragma once

#include "common/game_status.h"
#include "common/promotion/promotion_client.h"
#include "common/screen.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "harness/game_harness.h"
#include "loopback_http_server.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pilo::testing {

// Steps frames until `done` holds. The workers run in real time, so this waits in real
// time too, bounded by a generous deadline.
template <class F>
bool pumpFrames(GameHarness& harness, F done, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        harness.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps a proxy from the environment from standing between the client and loopback.
inline void bypassProxiesForLoopback()
{
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
}

// A screen that asks the promotion client and records what comes back.
class PromotionProbe : public Screen {
public:
    static Ref<PromotionProbe> create() { return createScreen<PromotionProbe>(); }

    // Shared with the test so that it can be read after the probe is gone.
    std::shared_ptr<int> replies = std::make_shared<int>(0);
    std::shared_ptr<int> downloads = std::make_shared<int>(0);
    Ref<HttpResponse> lastResponse;
    Node* lastClient = nullptr;
    // Run the whole reply handling (rule, marker, download) on each reply.
    bool handleReplies = false;
    bool downloadStarted = false;

    void callbackNetwork(Node* client, HttpResponse* response)
    {
        ++*replies;
        lastClient = client;
        lastResponse = response;
        if (handleReplies) {
            downloadStarted = handlePromotionReply(
                this, response, KpResponse::create(this, &PromotionProbe::callbackDownload));
        }
    }
    void callbackDownload() { ++*downloads; }

    bool request() { return getPromotionLink(this, &PromotionProbe::callbackNetwork); }
    bool download() { return checkDownload(this, &PromotionProbe::callbackDownload); }
};

// A game harness, a loopback promotion server and a probe screen running alone.
class PromotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bypassProxiesForLoopback();
        harness = std::make_unique<GameHarness>();
        setPromotionServerAddress(server.url("/promo"));
        PromotionLimits limits;
        limits.transferTimeout = std::chrono::seconds(5);
        setPromotionLimits(limits);
        probe = PromotionProbe::create();
        auto scene = Scene::create();
        scene->addChild(probe);
        Director::instance().runWithScene(scene);
        harness->step();
    }

    void TearDown() override
    {
        shutdownPromotionTransfers();
        setPromotionServerAddress("");
        setPromotionLimits({});
        probe.reset();
        harness.reset();
    }

    template <class F> bool pump(F done) { return pumpFrames(*harness, done); }
    bool waitForReply(int count = 1)
    {
        auto replies = probe->replies;
        return pump([&] { return *replies >= count; });
    }
    bool waitForDownload(int count = 1)
    {
        auto downloads = probe->downloads;
        return pump([&] { return *downloads >= count; });
    }
    bool waitForWorkers()
    {
        return pump([] { return runningPromotionTransfers() == 0; });
    }

    std::string writable(const std::string& name) const
    {
        return (harness->dataDir() / name).string();
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Every file in the writable folder but the settings store.
    std::vector<std::string> writtenFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(harness->dataDir())) {
            const std::string name = e.path().filename().string();
            if (name.rfind("settings.sqlite", 0) != 0) {
                names.push_back(name);
            }
        }
        return names;
    }
    static PromotionInfo& record() { return *GameStatus::sharedInstance()->promotion; }
    // A reply naming a picture on the loopback server.
    std::string replyFor(const std::string& picturePath, const std::string& link) const
    {
        return server.url(picturePath) + "|" + link;
    }

    LoopbackHttpServer server;
    std::unique_ptr<GameHarness> harness;
    Ref<PromotionProbe> probe;
};

} // namespace pilo::testing
