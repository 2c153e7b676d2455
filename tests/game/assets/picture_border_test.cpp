#include "engine/resources/image.h"
#include "engine/resources/plist.h"
#include "engine/resources/pvr_ccz.h"
#include "harness/game_harness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace pilo::testing {
namespace {
namespace fs = std::filesystem;

// The last whisper of a blur: invisible on any background.
constexpr int kFaintest = 8;

struct EdgeToEdge {
    const char* name; // the picture's name without "-hd", "-ipad" and extension
    const char* why;
};

// Pictures drawn to meet their neighbours or the screen's edges. Every other picture is
// free-standing: its outline and shadow must fade out before its outermost pixels, or
// the cut shows as a hard band wherever it is drawn.
const std::vector<EdgeToEdge>& edgeToEdge()
{
    static const std::vector<EdgeToEdge> list{
        {"Default(_wide)?", "the launch picture fills the screen"},
        {"game_pause_bg(_kr)?(_wide)?", "the pause dimmer fills the screen"},
        {"home_bottom(_wide)?", "the menu's bottom bar spans the screen"},
        {"game_bg_box", "the board frame is laid onto the board"},
        {"game_game_action_bar", "the clock bar is cut to the time left"},
        {"end_(no|ok)_[0-9]", "the end-of-game bars span the board"},
        {"game_box_[0-9]+", "cells tile the board"},
        {"hold_off", "a translucent plate the size of the hold box"},
        {"(game_score|game_score_s|high_score|best_score|result_score)_.",
         "read-out digits are set side by side, overlapping their cells"},
        {"num_.+|unit_(ms|pct)", "the desktop pages' digits and units are set side by side"},
    };
    return list;
}

std::string stem(std::string name)
{
    for (const char* suffix : {".png", "-hd", "-ipad"}) {
        const std::string s(suffix);
        if (name.ends_with(s)) {
            name.erase(name.size() - s.size());
        }
    }
    return name;
}

// Null when free-standing, else the entry that lets the picture reach its edges.
const EdgeToEdge* exemption(const std::string& name)
{
    const std::string s = stem(name);
    for (const auto& e : edgeToEdge()) {
        if (std::regex_match(s, std::regex(e.name))) {
            return &e;
        }
    }
    return nullptr;
}

std::vector<uint8_t> readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The most opaque pixel of the outermost rows and columns of a w x h region.
int borderAlpha(const uint8_t* rgba, int stride, int x0, int y0, int w, int h)
{
    int most = 0;
    auto at = [&](int x, int y) { return int(rgba[(size_t(y0 + y) * stride + x0 + x) * 4 + 3]); };
    for (int x = 0; x < w; ++x) {
        most = std::max({most, at(x, 0), at(x, h - 1)});
    }
    for (int y = 0; y < h; ++y) {
        most = std::max({most, at(0, y), at(w - 1, y)});
    }
    return most;
}

struct Scan {
    std::vector<std::string> cut; // free-standing pictures reaching their edge
    std::set<std::string> exemptionsUsed;
    int pictures = 0;

    void check(const std::string& name, int alpha)
    {
        ++pictures;
        if (const EdgeToEdge* e = exemption(name)) {
            exemptionsUsed.insert(e->name);
        } else if (alpha > kFaintest) {
            cut.push_back(name + " (alpha " + std::to_string(alpha) + ")");
        }
    }
};

// Every plain picture and every frame of every sheet under the asset folder.
void scanAssets(const fs::path& root, Scan& scan)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(root)) {
        files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        const std::string name = p.filename().string();
        if (p.extension() == ".png") {
            const auto img = decodeImage(readBytes(p), name);
            EXPECT_TRUE(img) << name;
            if (img) {
                scan.check(
                    name, borderAlpha(img->rgba.data(), img->width, 0, 0, img->width, img->height));
            }
        } else if (p.extension() == ".plist") {
            const auto sheet = parsePlist(readBytes(p), name);
            fs::path texturePath = p;
            texturePath.replace_extension(".pvr.ccz");
            const auto tex = readPvrCcz(readBytes(texturePath), texturePath.string());
            EXPECT_TRUE(sheet && tex) << name;
            if (!sheet || !tex) {
                continue;
            }
            const PlistValue* frames = sheet->find("frames");
            ASSERT_TRUE(frames && frames->isDict()) << name;
            for (const auto& [frameName, f] : frames->dict()) {
                const PlistValue* rect = f.find("frame");
                const PlistValue* source = f.find("sourceSize");
                const PlistValue* rotated = f.find("rotated");
                ASSERT_TRUE(rect && source) << name << " " << frameName;
                const Rect r = rectFromString(rect->asString());
                // A trimmed or turned frame would need its source rebuilt first.
                ASSERT_EQ(sizeFromString(source->asString()), r.size) << frameName;
                ASSERT_FALSE(rotated && rotated->asBool()) << frameName;
                const int x = int(r.origin.x), y = int(r.origin.y);
                const int w = int(r.size.width), h = int(r.size.height);
                ASSERT_TRUE(w > 0 && h > 0 && x + w <= tex->width && y + h <= tex->height)
                    << frameName;
                scan.check(frameName, borderAlpha(tex->rgba.data(), tex->width, x, y, w, h));
            }
        }
    }
}

TEST(PictureBorders, FreeStandingPicturesFadeOutBeforeTheirEdge)
{
    Scan scan;
    scanAssets(GameHarness::assetRoot(), scan);
    ASSERT_GT(scan.pictures, 300) << "the scan found too few pictures; is PILO_SOURCE_DIR set?";
    std::string list;
    for (const auto& c : scan.cut) {
        list += "\n  " + c;
    }
    EXPECT_TRUE(scan.cut.empty()) << scan.cut.size() << " pictures are cut at their edge:" << list;
    // An exemption that no picture needs any more is dropped, not kept as a loophole.
    for (const auto& e : edgeToEdge()) {
        EXPECT_TRUE(scan.exemptionsUsed.count(e.name)) << e.name << " matches no picture";
    }
}

// The scan itself: a shadow cut by the edge is found in a plain picture, a faint blur
// tail is not, and a region of a larger texture is read on its own.
TEST(PictureBorders, BorderAlphaReadsOnlyTheOutermostRing)
{
    constexpr int kW = 6, kH = 5;
    std::vector<uint8_t> rgba(kW * kH * 4, 0);
    auto alpha = [&](int x, int y) -> uint8_t& { return rgba[(size_t(y) * kW + x) * 4 + 3]; };
    alpha(2, 2) = 255; // the body, inside
    EXPECT_EQ(borderAlpha(rgba.data(), kW, 0, 0, kW, kH), 0);
    alpha(3, 4) = 90; // a shadow reaching the bottom row
    EXPECT_EQ(borderAlpha(rgba.data(), kW, 0, 0, kW, kH), 90);
    // A region is read on its own: the inner 4 x 3 holds the body inside its ring and
    // the shadow outside it; a 3 x 2 region starting at the body has it on its ring.
    EXPECT_EQ(borderAlpha(rgba.data(), kW, 1, 1, 4, 3), 0);
    EXPECT_EQ(borderAlpha(rgba.data(), kW, 2, 2, 3, 2), 255);
    EXPECT_EQ(borderAlpha(rgba.data(), kW, 2, 2, 1, 1), 255);
}

TEST(PictureBorders, EdgeToEdgeNamesMatchEveryResolution)
{
    EXPECT_TRUE(exemption("game_box_07-hd.png"));
    EXPECT_TRUE(exemption("game_pause_bg-ipad.png"));
    EXPECT_TRUE(exemption("end_ok_3.png"));
    EXPECT_FALSE(exemption("game_box_next.png"));
    EXPECT_FALSE(exemption("game_bt_pause.png"));
    EXPECT_FALSE(exemption("level_num_3-hd.png"));
}

} // namespace
} // namespace pilo::testing
