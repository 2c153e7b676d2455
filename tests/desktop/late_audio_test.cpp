/*
 * Checks that requests made to LateAudio while its device is still opening are held and then
 * applied in a settled form. The opener handed to LateAudio spins on a flag, so a test can make
 * its requests first, set the flag, and let finishOpening() or repeated poll() take the device
 * over. The device writes the requests it receives into a list owned by the test, where content
 * and order are compared as text. The last test destroys LateAudio while the opener is still
 * waiting.
 */
#include "late_audio.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pilo::desktop {
namespace {

// A device that notes every call.
class NotedAudio : public AudioBackend {
public:
    explicit NotedAudio(std::vector<std::string>& calls) : calls_(calls) {}
    void preloadMusic(const std::string& p) override { calls_.push_back("preload music " + p); }
    void playMusic(const std::string& p, bool loop) override
    {
        calls_.push_back("music " + p + (loop ? " loop" : ""));
        playing_ = true;
    }
    void pauseMusic() override
    {
        calls_.push_back("pause");
        playing_ = false;
    }
    void resumeMusic() override
    {
        calls_.push_back("resume");
        playing_ = true;
    }
    void stopMusic() override
    {
        calls_.push_back("stop");
        playing_ = false;
    }
    bool isMusicPlaying() const override { return playing_; }
    void preloadEffect(const std::string& p) override { calls_.push_back("preload " + p); }
    void playEffect(const std::string& p) override { calls_.push_back("effect " + p); }
    void setEffectsVolume(float v) override { calls_.push_back("volume " + std::to_string(v)); }
    void setMusicVolume(float v) override { calls_.push_back("music volume " + std::to_string(v)); }

private:
    // Belongs to the SlowDevice, so that must outlive this device, which LateAudio comes to own.
    std::vector<std::string>& calls_;
    bool playing_ = false;
};

// The device opens only when the test lets it.
struct SlowDevice {
    std::vector<std::string> calls;
    // Written by a test thread while the opener reads it on the worker, hence atomic.
    std::atomic<bool> release{false};
    LateAudio::Opener opener()
    {
        // Captures this: declare the SlowDevice before the LateAudio so that it is destroyed after
        // it.
        return [this]() -> std::unique_ptr<AudioBackend> {
            while (!release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return std::make_unique<NotedAudio>(calls);
        };
    }
};

TEST(LateAudio, WhatWasAskedBeforeTheDeviceOpenedIsAppliedWhenItDoes)
{
    SlowDevice device;
    LateAudio audio(device.opener());
    audio.preloadEffect("a.wav");
    audio.setEffectsVolume(0.5f);
    audio.setMusicVolume(0.25f);
    audio.playMusic("bgm.mp3", true);
    audio.playEffect("lost.wav");
    audio.pauseMusic();
    // Only EXPECT is used before the release: an ASSERT returning early would leave the worker
    // waiting for ever.
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying()) << "the game sees the music it asked for";
    audio.poll();
    EXPECT_FALSE(audio.isOpen());
    EXPECT_TRUE(device.calls.empty());

    device.release = true;
    audio.finishOpening();
    ASSERT_TRUE(audio.isOpen());
    // The lost effect is absent, and so are the pause and resume, which cancel out. Volumes come
    // before the music, and std::to_string prints six decimals, so 0.5f reads 0.500000.
    const std::vector<std::string> applied{"preload a.wav", "volume 0.500000",
                                           "music volume 0.250000", "music bgm.mp3 loop"};
    EXPECT_EQ(device.calls, applied);

    audio.playEffect("move.wav");
    EXPECT_EQ(device.calls.back(), "effect move.wav");
    audio.setMusicVolume(0);
    EXPECT_EQ(device.calls.back(), "music volume 0.000000");
}

TEST(LateAudio, MusicStoppedOrPausedBeforeTheDeviceStaysSo)
{
    struct Case {
        const char* what;
        void (*ask)(LateAudio&);
        std::vector<std::string> want;
    };
    // A stopped track leaves nothing to apply, while a paused one is started and then paused, so
    // both calls are wanted in that order.
    const Case cases[] = {
        {"stopped", [](LateAudio& a) { a.playMusic("m.mp3", false), a.stopMusic(); }, {}},
        {"paused",
         [](LateAudio& a) { a.playMusic("m.mp3", false), a.pauseMusic(); },
         {"music m.mp3", "pause"}},
        {"never asked", [](LateAudio& a) { a.pauseMusic(); }, {}},
    };
    for (const Case& c : cases) {
        SlowDevice device;
        LateAudio audio(device.opener());
        c.ask(audio);
        device.release = true;
        audio.finishOpening();
        EXPECT_EQ(device.calls, c.want) << c.what;
    }
}

TEST(LateAudio, PollTakesTheDeviceOverOnceTheWorkerIsDone)
{
    SlowDevice device;
    LateAudio audio(device.opener());
    audio.playMusic("m.mp3", true);
    device.release = true;
    // Bounded at 2000 tries of at least 1 ms, so a device that is never taken over ends in the
    // ASSERT below.
    for (int i = 0; i < 2000 && !audio.isOpen(); ++i) {
        audio.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(audio.isOpen());
    EXPECT_EQ(device.calls, std::vector<std::string>{"music m.mp3 loop"});
}

TEST(LateAudio, GoingAwayBeforeTheDeviceOpenedWaitsForTheWorker)
{
    SlowDevice device;
    auto audio = std::make_unique<LateAudio>(device.opener());
    std::thread releaser([&] {
        // Gives reset() time to start first; with an earlier release the test would still pass but
        // prove less.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        device.release = true;
    });
    audio.reset(); // must not leave the worker writing into a freed object
    // The worker opens the device only once released, so a destructor that returned
    // without it would come back before the release.
    EXPECT_TRUE(device.release);
    // The thread refers to the local device, and destroying a std::thread that is still joinable
    // ends the program.
    releaser.join();
}

} // namespace
} // namespace pilo::desktop
