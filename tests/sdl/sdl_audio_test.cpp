/*
 * Drives SdlAudio against SDL_mixer and checks what comes out. The fixture writes small sound
 * files into a temporary directory, then creates the player; tests ask either the player itself or
 * the Mix_ functions, whose channel state belongs to the whole process. Playback ends on the
 * mixer's time, so endings are polled through eventually(). The last test stands outside the
 * fixture because it needs its own driver setting before the player is created.
 */
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/log.h"
#include "sdl/sound_files.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace pilo {
namespace {

namespace fs = std::filesystem;

// Runs with SDL_AUDIODRIVER=dummy: a real mixer feeding a device that discards sound.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side from deleting each other's
        // files.
        dir = fs::path(::testing::TempDir()) / ("pilo_sdl_audio_" + std::to_string(getpid()));
        fs::create_directories(dir);
        test::writeToneWav(file("short.wav"), 0.05);
        // Two seconds is long enough for the tone to be still playing when a test checks it right
        // after starting it.
        test::writeToneWav(file("long.wav"), 2.0);
        test::writeToneWav(file("other.wav"), 2.0);
        test::writeSilentMp3(file("silence.mp3"), 40);
        audio = SdlAudio::create();
        ASSERT_TRUE(audio);
        // A non-null player does not prove that a device opened, so this is asked separately. A
        // skip here keeps the test body from running.
        if (audio->isSilent()) {
            GTEST_SKIP() << "the dummy audio driver did not open";
        }
    }
    void TearDown() override
    {
        // The player goes first, so the files are removed only once nothing can be playing them.
        audio.reset();
        fs::remove_all(dir);
    }
    std::string file(const char* name) const { return (dir / name).string(); }

    // The mixer runs on its own thread; wait for it, with a generous bound.
    template <class Pred> static bool eventually(Pred pred)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tried before the deadline, so one that already holds returns true
        // without sleeping.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    fs::path dir;
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, MusicPausesResumesAndStops)
{
    audio->playMusic(file("long.wav"), true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic(); // nothing to resume
    EXPECT_FALSE(audio->isMusicPlaying());
}

TEST_F(SdlAudioTest, MusicWithoutLoopEndsByItself)
{
    audio->playMusic(file("short.wav"), false);
    EXPECT_TRUE(eventually([&] { return !audio->isMusicPlaying(); }));
}

TEST_F(SdlAudioTest, LoopedMusicOutlivesItsLength)
{
    audio->playMusic(file("short.wav"), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // six times its length
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(SdlAudioTest, Mp3MusicPlays)
{
    audio->preloadMusic(file("silence.mp3"));
    // 40 frames of 1152 samples at 44.1 kHz last about 1.04 seconds: long enough to be seen
    // playing, and well inside the ten-second bound.
    audio->playMusic(file("silence.mp3"), false);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(eventually([&] { return !audio->isMusicPlaying(); }));
}

TEST_F(SdlAudioTest, EffectsOverlapOnTheirOwnChannels)
{
    audio->preloadEffect(file("long.wav"));
    audio->playEffect(file("long.wav"));
    audio->playEffect(file("long.wav"));
    audio->playEffect(file("other.wav"));
    // Channel -1 asks for the number of channels playing. The same file started twice must count
    // twice, so 2 + 1 = 3.
    EXPECT_EQ(Mix_Playing(-1), 3);
}

// The memory figure of sounds: what the mixer holds decoded, at its own rate and layout.
TEST_F(SdlAudioTest, DecodedEffectsCountTheirBytes)
{
    EXPECT_EQ(audio->decodedBytes(), 0u);
    audio->preloadEffect(file("long.wav"));
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    // Seconds times rate, channels and bytes per sample. For a device at 44100 Hz, 16-bit stereo,
    // that is 352800 bytes, though the mono 22050 Hz file holds only 88200 bytes of samples. The 2
    // % leaves room for resampling.
    const double want = 2.0 * rate * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    EXPECT_NEAR(double(audio->decodedBytes()), want, want * 0.02);
}

TEST_F(SdlAudioTest, EffectPlaysOnceAndFreesItsChannel)
{
    audio->playEffect(file("short.wav"));
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(eventually([] { return Mix_Playing(-1) == 0; }));
}

TEST_F(SdlAudioTest, EffectVolumeIsClampedAndReachesEveryChannel)
{
    struct Case {
        float volume;
        int want;
    };
    // SDL_mixer's full volume is 128, so 0.5 gives 64. NaN has its own case because it compares
    // false with both limits and would slip through a plain clamp.
    for (const Case& c : {Case{0.5f, 64}, Case{0.0f, 0}, Case{2.0f, MIX_MAX_VOLUME}, Case{-1.0f, 0},
                          Case{NAN, 0}, Case{1.0f, MIX_MAX_VOLUME}}) {
        audio->setEffectsVolume(c.volume);
        EXPECT_EQ(Mix_Volume(0, -1), c.want) << c.volume;
        // A volume of -1 only reads the setting, and allocating -1 channels only returns their
        // number, so this looks at the last channel without changing anything.
        EXPECT_EQ(Mix_Volume(Mix_AllocateChannels(-1) - 1, -1), c.want) << c.volume;
    }
}

TEST_F(SdlAudioTest, MissingFilesAreReportedOnceAndIgnored)
{
    std::vector<std::string> errors;
    setLogSink([&](LogLevel level, const std::string&, const std::string& text) {
        if (level == LogLevel::Error) {
            errors.push_back(text);
        }
    });
    audio->playEffect(file("nothing.wav"));
    audio->playEffect(file("nothing.wav"));
    audio->playMusic(file("nothing.mp3"), true);
    audio->preloadMusic(file("nothing.mp3"));
    // The sink holds a reference to the local vector, so it must be removed before the test
    // returns.
    setLogSink({});

    // Four calls but two missing files: the repeated effect adds no second error, nor does
    // preloading the music that already failed to play.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SdlAudioSilent, NoDeviceMeansOneLogLineAndQuietNoOps)
{
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = was ? was : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    setLogSink(
        [&](LogLevel, const std::string&, const std::string& text) { lines.push_back(text); });

    {
        // The inner scope destroys the player while the sink is still set, so a line logged on
        // destruction would be counted too.
        auto audio = SdlAudio::create();
        ASSERT_TRUE(audio);
        EXPECT_TRUE(audio->isSilent());
        audio->preloadMusic("/nonexistent/music.mp3");
        audio->playMusic("/nonexistent/music.mp3", true);
        audio->pauseMusic();
        audio->resumeMusic();
        EXPECT_FALSE(audio->isMusicPlaying());
        audio->preloadEffect("/nonexistent/effect.wav");
        audio->playEffect("/nonexistent/effect.wav");
        audio->setEffectsVolume(0.5f);
        audio->stopMusic();
    }
    setLogSink({});
    if (was) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
} // namespace pilo
