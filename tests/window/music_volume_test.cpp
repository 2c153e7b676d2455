// The music volume through the real sound path: the program in a window, SDL_mixer
// mixing onto SDL's disk audio driver, the mix read back from the file it wrote.
#include "common/settings_keys.h"
#include "engine/resources/settings_store.h"
#include "harness/xvfb_server.h"
#include "program_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace pilo::window_test {
namespace {
namespace fs = std::filesystem;

// The loudest sample of the menu's music as mixed at `percent` music volume, the
// setting read from the store at start (as after a restart). Effects are off so that
// only music is mixed; -1 when the run failed.
int musicPeak(const testing::XvfbServer& x, int percent, std::string& log)
{
    const std::string folder =
        std::string(PILO_WINDOW_SHOTS) + "/music-volume-" + std::to_string(percent);
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder + "/data");
    auto& store = SettingsStore::instance();
    store.setPath(folder + "/data/settings.sqlite");
    store.setIntegerForKey(keys::kDesktopMusicVolume, percent);
    store.setIntegerForKey(keys::kDesktopEffectVolume, 0);
    if (!store.flush()) {
        log = "the settings could not be written";
        return -1;
    }
    store.setPath(folder + "/unused.sqlite"); // lets the program have its file alone
    const std::string mix = folder + "/mix.raw";
    // Real time: the splash, then the menu and its music for about four seconds.
    const RunResult run =
        runProgram({PILO_PROGRAM, "--window", "320x480", "--renderer", "sdl", "--assets",
                    std::string(PILO_SOURCE_DIR) + "/assets", "--data-dir", folder + "/data",
                    "--frames", "480"},
                   {"PILO_PROMOTION_SERVER", "DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11",
                    "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + mix},
                   nullptr, 120);
    log = run.log;
    if (run.status != 0) {
        return -1;
    }
    std::ifstream in(mix, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // Signed 16-bit stereo, as the mixer opens the device.
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto s = int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(int(s)));
    }
    log += "\n" + std::to_string(bytes.size() / 4) + " frames mixed";
    return peak;
}

TEST(MusicVolume, ZeroIsSilentAndHalfIsHalf)
{
    testing::XvfbServer x(640, 640);
    ASSERT_TRUE(x.running()) << x.error();
    std::string log;
    const int full = musicPeak(x, 100, log);
    ASSERT_GT(full, 1000) << "no music mixed at 100 %:\n" << log;
    const int half = musicPeak(x, 50, log);
    ASSERT_GE(half, 0) << log;
    const int none = musicPeak(x, 0, log);
    ASSERT_GE(none, 0) << log;
    std::printf("music peaks: %d at 100 %%, %d at 50 %%, %d at 0 %%\n", full, half, none);
    // The mixer scales by 64/128: half within a sample's rounding per mix step.
    EXPECT_NEAR(double(half) / double(full), 0.5, 0.03);
    EXPECT_EQ(none, 0);
}

} // namespace
} // namespace pilo::window_test
