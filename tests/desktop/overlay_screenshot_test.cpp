// Runs the desktop program headless: the overlay shows in a screenshot only when
// --overlay asks for it, never when it was merely toggled on with F3.
#include "engine/resources/image.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace pilo::desktop {
namespace {
namespace fs = std::filesystem;

class OverlayScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per process: the default and the sanitizer runs may overlap.
        dir_ = fs::temp_directory_path() / ("pilo-overlay-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program for 40 frames and returns the screenshot it wrote.
    DecodedImage shoot(const std::string& name, const std::string& flags,
                       const std::string& script = "")
    {
        std::string command = std::string(PILO_PROGRAM) + " --headless --window 480x800 " +
                              "--frames 40 --data-dir " + (dir_ / name).string() + " " + flags;
        if (!script.empty()) {
            std::ofstream(dir_ / (name + ".txt")) << script;
            command += " --script " + (dir_ / (name + ".txt")).string();
        }
        const fs::path png = dir_ / (name + ".png");
        command += " --screenshot " + png.string() + " 2>" + (dir_ / (name + ".log")).string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(png, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto image = decodeImage(bytes, png.string());
        EXPECT_TRUE(image) << png;
        return image ? *image : DecodedImage{};
    }

    fs::path dir_;
};

TEST_F(OverlayScreenshot, ShownOnlyWhenAskedAndOnlyInItsCorner)
{
    const DecodedImage plain = shoot("plain", "");
    const DecodedImage toggled = shoot("toggled", "", "key f3\nwait 10\n");
    const DecodedImage asked = shoot("asked", "--overlay");
    ASSERT_EQ(plain.width, 480);
    ASSERT_EQ(plain.height, 800);
    EXPECT_EQ(toggled.rgba, plain.rgba) << "F3 alone put the overlay in the screenshot";

    ASSERT_EQ(asked.rgba.size(), plain.rgba.size());
    size_t inCorner = 0, outside = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            const size_t i = (size_t(y) * size_t(plain.width) + size_t(x)) * 4;
            if (std::equal(&plain.rgba[i], &plain.rgba[i] + 4, &asked.rgba[i])) {
                continue;
            }
            (x < plain.width * 3 / 5 && y < plain.height / 3 ? inCorner : outside)++;
        }
    }
    EXPECT_GT(inCorner, 20000u); // the panel darkens its whole rectangle
    EXPECT_EQ(outside, 0u);
}

} // namespace
} // namespace pilo::desktop
