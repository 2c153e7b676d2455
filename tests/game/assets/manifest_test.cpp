/*
 * Cross-checks the asset names spelled out in the sources against the asset folder, then checks
 * the 80 stage files against the limits of the board. A text scan collects the names, those
 * holding a percent sign are expanded into concrete ones, and each picture is looked up first as a
 * sheet frame and then as a file. Sheets must be loaded before that lookup, because their frames
 * are found only through the shared sprite frame cache.
 */
#include "engine/resources/file_utils.h"
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "harness/game_harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace pilo::testing {
namespace {
namespace fs = std::filesystem;

// Every asset name the code spells out, read from the sources themselves, so a name
// added to the code without its files fails here.
std::set<std::string> namesInSources()
{
    // Without the variable the scan starts at src under the working directory. If that folder does
    // not exist, the directory iterator throws instead of giving an empty set.
    const char* src = std::getenv("PILO_SOURCE_DIR");
    const fs::path root = fs::path(src ? src : ".") / "src";
    // Group 1 is the name without its quotes. The percent sign and the colon are allowed so that
    // "game_box_%02d.png" and "game_score_:.png" match; a name joined from pieces at run time does
    // not.
    const std::regex literal(R"re("([A-Za-z0-9_%\-/:]+\.(png|jpg|plist|wav|mp3))")re");
    // Sheets named without their extension ("game_box_all") are sheet pairs too.
    const std::regex sheet(R"re("([a-z_]+_all)")re");
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") {
            continue;
        }
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it has to be a named variable that
        // outlives both loops.
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) {
            names.insert((*it)[1]);
        }
        for (std::sregex_iterator it(s.begin(), s.end(), sheet), end; it != end; ++it) {
            // With the extension added, "game_box_all" and "game_box_all.plist" become one entry
            // in the set.
            names.insert(std::string((*it)[1]) + ".plist");
        }
    }
    return names;
}

// The formats the code fills in, with the values it fills them with.
const std::map<std::string, std::pair<int, int>>& patterns()
{
    // Each key is the format exactly as the source spells it, and both ends of the range are
    // included: {2, 20} covers combo_02.png to combo_20.png.
    static const std::map<std::string, std::pair<int, int>> p{
        {"game_box_%02d.png", {1, 10}},    {"combo_%02d.png", {2, 20}},
        {"level_num_%d.png", {0, 9}},      {"end_no_%i.png", {1, 5}},
        {"end_ok_%i.png", {1, 5}},         {"list_action_%02d.png", {1, 80}},
        {"list_action_box%d.png", {1, 6}}, {"list_action_star_%i.png", {0, 3}},
        {"plist/action%i.plist", {1, 80}}, {"plist/action%d.plist", {1, 80}},
    };
    return p;
}

// A plain name comes back as itself. An unknown pattern records a failure and gives an empty list,
// so the caller goes on with the remaining names.
std::vector<std::string> expand(const std::string& name)
{
    if (name.find('%') == std::string::npos) {
        return {name};
    }
    std::vector<std::string> out;
    // "%s_%d.png" and friends: the digit read-outs, by prefix.
    if (name.rfind("%s_", 0) == 0) {
        // Three prefixes with ten digits each, plus the colon picture, make 31 names whatever
        // follows "%s_" in the pattern.
        for (const char* prefix : {"game_score", "result_score", "best_score"}) {
            for (int d = 0; d <= 9; ++d) {
                out.push_back(std::string(prefix) + "_" + std::to_string(d) + ".png");
            }
        }
        out.push_back("game_score_:.png");
        return out;
    }
    auto it = patterns().find(name);
    if (it == patterns().end()) {
        ADD_FAILURE() << "the code fills in " << name << "; add its range to this test";
        return out;
    }
    for (int i = it->second.first; i <= it->second.second; ++i) {
        char buf[128];
        // The name itself is the format string, so a key in the table must take exactly one int.
        std::snprintf(buf, sizeof buf, name.c_str(), i);
        out.push_back(buf);
    }
    return out;
}

// The suffix goes before the first dot, not the last, so a double extension such as .pvr.ccz stays
// whole. The name must contain a dot, because substr throws when given npos.
std::string hdName(const std::string& name)
{
    const auto dot = name.find('.');
    return name.substr(0, dot) + "-hd" + name.substr(dot);
}

struct AssetManifest : ::testing::Test {
    GameHarness h;
    std::string root = GameHarness::assetRoot();
    bool exists(const std::string& n) const { return fs::exists(fs::path(root) / n); }
};

TEST_F(AssetManifest, EveryNameTheCodeUsesExistsInEveryVariantAndLoads)
{
    const auto names = namesInSources();
    // Stops here because the loops below would pass without checking anything on an empty set.
    ASSERT_GT(names.size(), 50u) << "the source scan found too little; is PILO_SOURCE_DIR set?";

    // Load every sheet the code names first, at both resolutions.
    auto& frames = SpriteFrameCache::instance();
    for (const auto& n : names) {
        if (n.ends_with(".plist") && n.rfind("plist/", 0) != 0) {
            for (const auto& v : {n, hdName(n)}) {
                // The count must grow, so a sheet that adds only frame names already in the cache
                // fails as well.
                const size_t before = frames.count();
                frames.addSpriteFramesWithFile(v);
                EXPECT_GT(frames.count(), before) << "sheet " << v << " did not load";
            }
        }
    }

    for (const auto& pattern : names) {
        for (const auto& n : expand(pattern)) {
            if (n.ends_with(".plist")) {
                if (n.rfind("plist/", 0) == 0) {
                    const auto dict = FileUtils::instance().dictionaryWithContentsOfFile(
                        FileUtils::instance().fullPathForFilename(n));
                    EXPECT_TRUE(dict) << "stage file " << n;
                }
                continue;
            }
            if (n.rfind("sound/", 0) == 0) {
                EXPECT_TRUE(exists(n)) << n;
                // The size floor catches an empty or stub file, which a check for existence alone
                // would let through.
                EXPECT_GT(fs::file_size(fs::path(root) / n), 100u) << n;
                continue;
            }
            // A name with "-ipad" has a single variant; any other must exist both plain and with
            // "-hd".
            const bool single = n.find("-ipad") != std::string::npos;
            for (const auto& v :
                 single ? std::vector<std::string>{n} : std::vector<std::string>{n, hdName(n)}) {
                if (frames.spriteFrameByName(v)) {
                    continue;
                }
                EXPECT_TRUE(exists(v)) << v << " is neither a file nor a sheet frame";
                // A missing picture is reported once, not a second time as a failed load.
                if (exists(v)) {
                    EXPECT_NE(TextureCache::instance().addImage(v), nullptr)
                        << v << " does not load";
                }
            }
        }
    }
}

TEST_F(AssetManifest, EveryStageFileIsPlayable)
{
    SpriteFrameCache::instance().addSpriteFramesWithFile("game_box_all.plist");
    for (int stage = 1; stage <= 80; ++stage) {
        const std::string name = "plist/action" + std::to_string(stage) + ".plist";
        const auto dict = FileUtils::instance().dictionaryWithContentsOfFile(
            FileUtils::instance().fullPathForFilename(name));
        ASSERT_TRUE(dict) << name;
        const PlistValue* time = dict->find("time");
        const PlistValue* cells = dict->find("cells");
        ASSERT_TRUE(time && cells && cells->isArray()) << name;
        EXPECT_GT(time->asInt(), 0) << name;
        // Counts the cells in each of the 18 rows. The fatal range checks on p.y below must come
        // before it is used as an index here.
        std::array<int, 18> perRow{};
        for (const auto& c : cells->array()) {
            const PlistValue* pos = c.find("position");
            const PlistValue* color = c.find("color");
            ASSERT_TRUE(pos && color) << name;
            const Vec2 p = pointFromString(pos->asString());
            ASSERT_GE(p.x, 0) << name;
            ASSERT_LT(p.x, 10) << name;
            ASSERT_GE(p.y, 0) << name;
            ASSERT_LT(p.y, 18) << name;
            char frame[32];
            // Colours count from 0 and frames from 1, so colour 0 needs game_box_01.png.
            std::snprintf(frame, sizeof frame, "game_box_%02d.png", int(color->asInt()) + 1);
            EXPECT_GE(color->asInt(), 0) << name;
            EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName(frame), nullptr)
                << name << " uses a colour without a frame";
            ++perRow[size_t(p.y)];
            // The spawn cells stay free.
            EXPECT_FALSE(p.y >= 15 && p.x >= 3 && p.x <= 5) << name << " blocks the spawn";
        }
        // A row is ten cells wide, so a stage may start with at most nine in it.
        for (int r = 0; r < 18; ++r) {
            EXPECT_LT(perRow[size_t(r)], 10) << name << " has a full row " << r;
        }
    }
}

} // namespace
} // namespace pilo::testing
