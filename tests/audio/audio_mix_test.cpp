#include "engine/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pilo {
namespace {

constexpr int kFullScale = 32767;
constexpr int kRate = 44100;

// One decoded sound as the mixer holds it: interleaved stereo at the device rate.
struct Clip {
    std::vector<int16_t> samples;
    size_t frames() const { return samples.size() / 2; }
};

struct Cue {
    const char* file;
    int startFrame; // in 1/60 s game frames after the first effect
};

struct Moment {
    const char* name;
    const char* music;
    std::vector<Cue> effects;
};

// The loudest moments the game can reach, each over its music.
const std::vector<Moment>& moments()
{
    static const std::vector<Moment> m{
        {"a hard drop that clears the level's last lines with a combo",
         "gamebgm.mp3",
         {{"fall.mp3", 0}, {"lineclear.wav", 0}, {"comboclear.wav", 0}, {"levelup.wav", 0}}},
        {"three hard drops on a held key, the last clearing with a combo",
         "gamebgm.mp3",
         {{"fall.mp3", 0},
          {"fall.mp3", 4},
          {"fall.mp3", 8},
          {"lineclear.wav", 8},
          {"comboclear.wav", 8}}},
        {"a rising line under a turned and moved block",
         "gamebgm.mp3",
         {{"upblock.wav", 0}, {"rotate_01.wav", 0}, {"move.wav", 0}, {"fall.mp3", 2}}},
        {"a stage failed as the clock and the stack meet",
         "gamebgm.mp3",
         {{"failed.wav", 0}, {"fall.mp3", 0}, {"upblock.wav", 0}}},
        {"the ready-go over a pressed button",
         "gamebgm.mp3",
         {{"readygo.wav", 0}, {"button_click.mp3", 0}}},
        {"menu buttons pressed together",
         "mainbgm.mp3",
         {{"button_click.mp3", 0}, {"button_click.wav", 0}, {"button_click.mp3", 1}}},
    };
    return m;
}

// The real SDL backend opens the device and sets the volumes the game uses; the clips
// are decoded by the same SDL_mixer calls that load them for play.
class AudioMix : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        audio = SdlAudio::create();
    }
    static void TearDownTestSuite()
    {
        clips.clear();
        audio.reset();
    }
    void SetUp() override
    {
        ASSERT_FALSE(audio->isSilent()) << "the dummy audio driver did not open";
        // The base layer of every screen sets this before anything plays.
        audio->setEffectsVolume(1.0f);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
    }

    static const Clip& clip(const std::string& file)
    {
        auto [it, added] = clips.try_emplace(file);
        if (added) {
            const char* src = std::getenv("PILO_SOURCE_DIR");
            const std::string path = std::string(src ? src : ".") + "/assets/sound/" + file;
            Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
            EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
            if (chunk) {
                const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
                it->second.samples.assign(pcm, pcm + chunk->alen / sizeof(int16_t));
                Mix_FreeChunk(chunk);
            }
        }
        return it->second;
    }

    static std::unique_ptr<SdlAudio> audio;
    static std::map<std::string, Clip> clips;
};

std::unique_ptr<SdlAudio> AudioMix::audio;
std::map<std::string, Clip> AudioMix::clips;

// The effects of a moment summed as the channels mix them, each at the channel volume.
std::vector<int32_t> mixEffects(const std::vector<std::pair<const Clip*, size_t>>& parts,
                                int volume)
{
    size_t frames = 0;
    for (const auto& [c, start] : parts) {
        frames = std::max(frames, start + c->frames());
    }
    std::vector<int32_t> out(frames * 2, 0);
    for (const auto& [c, start] : parts) {
        for (size_t i = 0; i < c->samples.size(); ++i) {
            out[start * 2 + i] += c->samples[i] * volume / MIX_MAX_VOLUME;
        }
    }
    return out;
}

// The frame holding the largest sample of either channel.
template <class Sample> size_t peakFrame(const std::vector<Sample>& s)
{
    const auto it = std::max_element(s.begin(), s.end(), [](Sample a, Sample b) {
        return std::abs(int32_t(a)) < std::abs(int32_t(b));
    });
    return size_t(it - s.begin()) / 2;
}

int peakOf(const std::vector<int16_t>& s)
{
    const size_t f = peakFrame(s);
    return std::max(std::abs(int(s[f * 2])), std::abs(int(s[f * 2 + 1])));
}

struct MixResult {
    int peak = 0;
    long fullScaleSamples = 0;
};

// The music (looping) with the effects starting at `start`: the peak of the sum and how
// many samples would be clipped to full scale.
MixResult mixAt(const Clip& music, int musicVolume, const std::vector<int32_t>& fx, size_t start)
{
    MixResult r;
    const size_t n = music.frames();
    for (size_t f = 0; f < fx.size() / 2; ++f) {
        for (size_t ch = 0; ch < 2; ++ch) {
            const int32_t m =
                music.samples[((start + f) % n) * 2 + ch] * musicVolume / MIX_MAX_VOLUME;
            const int32_t v = std::abs(m + fx[f * 2 + ch]);
            r.peak = std::max(r.peak, int(v));
            r.fullScaleSamples += v >= kFullScale ? 1 : 0;
        }
    }
    return r;
}

double dbfs(int peak)
{
    return 20.0 * std::log10(std::max(peak, 1) / double(kFullScale));
}

TEST_F(AudioMix, LoudestMomentsOverTheLoudestMusicStayBelowFullScale)
{
    const int musicVolume = Mix_VolumeMusic(-1);
    const int effectVolume = Mix_Volume(-1, -1);
    for (const auto& moment : moments()) {
        SCOPED_TRACE(moment.name);
        const Clip& music = clip(moment.music);
        ASSERT_GT(music.frames(), size_t(kRate)) << moment.music;
        std::vector<std::pair<const Clip*, size_t>> parts;
        for (const auto& cue : moment.effects) {
            const Clip& c = clip(cue.file);
            ASSERT_GT(c.frames(), 0u) << cue.file;
            parts.emplace_back(&c, size_t(cue.startFrame) * kRate / 60);
        }
        const auto fx = mixEffects(parts, effectVolume);

        // The loudest passage: a second around the music's own peak. The effects start
        // at every millisecond of it, and once with their peak on the music's.
        const size_t musicPeak = peakFrame(music.samples);
        const size_t fxPeak = peakFrame(fx);
        const size_t n = music.frames();
        std::vector<size_t> starts{(musicPeak + n - fxPeak % n) % n};
        for (int ms = -500; ms <= 500; ++ms) {
            starts.push_back(size_t(long(musicPeak) + long(n) + ms * kRate / 1000) % n);
        }
        MixResult worst;
        for (size_t s : starts) {
            const MixResult r = mixAt(music, musicVolume, fx, s);
            worst.peak = std::max(worst.peak, r.peak);
            worst.fullScaleSamples = std::max(worst.fullScaleSamples, r.fullScaleSamples);
        }
        EXPECT_LT(worst.peak, kFullScale)
            << moment.name << " over " << moment.music << " peaks at " << dbfs(worst.peak)
            << " dBFS with " << worst.fullScaleSamples << " samples at full scale";
        std::printf("%-66s peak %6.2f dBFS\n", moment.name, dbfs(worst.peak));
    }
}

// The headroom must not come from silence: every sound still reaches a level a player
// hears over the music.
TEST_F(AudioMix, EverySoundStaysAudible)
{
    for (const char* file :
         {"gamebgm.mp3", "mainbgm.mp3", "fall.mp3", "button_click.mp3", "button_click.wav",
          "comboclear.wav", "failed.wav", "levelup.wav", "lineclear.wav", "move.wav", "move_01.wav",
          "readygo.wav", "rotate_01.wav", "upblock.wav"}) {
        const Clip& c = clip(file);
        ASSERT_GT(c.frames(), 0u) << file;
        const int peak = peakOf(c.samples);
        EXPECT_GT(dbfs(peak), -20.0) << file << " peaks at " << dbfs(peak) << " dBFS";
    }
}

// The level of 10 ms windows of the two channels' mean, the first starting at `from`
// (taken round the loop).
std::vector<double> windowLevels(const Clip& c, long from, size_t count)
{
    constexpr long kWindow = kRate / 100;
    const long n = long(c.frames());
    std::vector<double> out;
    for (size_t w = 0; w < count; ++w) {
        double sum = 0;
        for (long i = 0; i < kWindow; ++i) {
            const long f = ((from + long(w) * kWindow + i) % n + n) % n;
            const double m = (c.samples[size_t(f) * 2] + c.samples[size_t(f) * 2 + 1]) / 2.0;
            sum += m * m;
        }
        out.push_back(std::sqrt(sum / kWindow));
    }
    return out;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

TEST_F(AudioMix, TheMusicLoopsJoinWithoutADipOrAJump)
{
    for (const char* file : {"gamebgm.mp3", "mainbgm.mp3"}) {
        SCOPED_TRACE(file);
        const Clip& c = clip(file);
        ASSERT_GT(c.frames(), size_t(kRate));
        const long n = long(c.frames());
        // Across the join, 100 ms each side, nothing as quiet as half the loop's quietest
        // moments elsewhere (the loop's own 1 % of windows).
        const auto all = windowLevels(c, 0, size_t(n / (kRate / 100)));
        const double quiet = percentile(all, 0.01);
        const auto join = windowLevels(c, n - kRate / 10, 20);
        const double lowest = *std::min_element(join.begin(), join.end());
        EXPECT_GE(lowest, quiet / 2) << "a dip at the loop: " << lowest << " against " << quiet;
        // And the last sample runs into the first as one sample into the next does.
        std::vector<double> steps;
        for (size_t i = 2; i < c.samples.size(); ++i) {
            steps.push_back(std::abs(double(c.samples[i]) - c.samples[i - 2]));
        }
        const double steep = percentile(steps, 0.999);
        for (size_t ch = 0; ch < 2; ++ch) {
            const double jump = std::abs(double(c.samples[ch]) - c.samples[size_t(n - 1) * 2 + ch]);
            EXPECT_LE(jump, steep) << "channel " << ch;
        }
    }
}

TEST_F(AudioMix, TheHardDropSoundsItsImpactAtOnce)
{
    // It plays as the block lands, so its loudest moment is its start.
    const Clip& c = clip("fall.mp3");
    ASSERT_GT(c.frames(), size_t(kRate / 10));
    const auto levels = windowLevels(c, 0, c.frames() / (kRate / 100));
    const size_t loudest = size_t(std::max_element(levels.begin(), levels.end()) - levels.begin());
    EXPECT_LE(loudest, 2u) << "the loudest 10 ms start at " << loudest * 10 << " ms";
    EXPECT_GE(levels[0], levels[loudest] / 2);
}

} // namespace
} // namespace pilo

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
