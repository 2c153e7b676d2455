// pilo-bench-sheets [--repeat N] [SHEET.plist...]
// Loads sprite sheets cold (empty caches) and warm (already loaded) and compares the
// texture reader with a plain zlib inflate of the same bytes. Without sheets it
// measures a generated 1024x1024 one.

#include "engine/engine_context.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/pvr_ccz.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "sheet_packer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using namespace pilo;
namespace fs = std::filesystem;

// Takes the middle run, so a single slow one does not shift the figure. With 15 runs that is index
// 7 after sorting; with an even number the upper of the two middle ones. repeat must be at least
// 1, or there is no element to return; main() sees to that.
double medianMs(int repeat, const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Sprite-like frames: smooth shapes on transparent ground, as the game's art is.
std::string makeSampleSheet(const std::string& dir)
{
    // A fixed seed gives the same frames on every run, so the timings of two runs are of the same
    // work.
    std::mt19937 random(7);
    std::vector<sheetpack::FrameImage> frames;
    for (int i = 0; i < 64; ++i) {
        const int w = 60 + int(random() % 70);
        const int h = 60 + int(random() % 70);
        DecodedImage img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &img.rgba[size_t(y * w + x) * 4];
                const float dx = float(x) / float(w) - 0.5f;
                const float dy = float(y) / float(h) - 0.5f;
                // True inside an ellipse around the centre, reaching about 0.45 of the width and
                // height.
                const bool inside = dx * dx + dy * dy < 0.2f;
                p[0] = uint8_t(x * 3 + i * 5);
                p[1] = uint8_t(y * 2 + i * 11);
                p[2] = uint8_t((x ^ y) + i);
                // Outside the shape about one pixel in eight gets alpha 64 and the rest 0. This
                // scattered noise keeps the ground from being one long run that deflate would
                // shrink to almost nothing.
                p[3] = inside ? 255 : uint8_t(random() % 8 == 0 ? 64 : 0);
            }
        }
        frames.push_back({"sample_" + std::to_string(i) + ".png", std::move(img)});
    }
    auto sheet = sheetpack::packFrames(frames);
    const std::string base = dir + "/sample-hd";
    if (!sheet || !sheetpack::writeSheet(base, *sheet)) {
        std::fprintf(stderr, "cannot build the sample sheet\n");
        std::exit(1);
    }
    return base + ".plist";
}

// Finds the texture the way the sheet names it: an absolute name as it is, any other beside the
// plist. When the plist cannot be read or has no such entry, the name is derived: "/a/x.plist"
// gives "/a/x.pvr.ccz", the 6 being the length of ".plist".
std::string textureOf(const std::string& plist)
{
    auto sheet = FileUtils::instance().dictionaryWithContentsOfFile(plist);
    std::string name;
    if (sheet) {
        if (const PlistValue* meta = sheet->find("metadata")) {
            if (const PlistValue* t = meta->find("textureFileName")) {
                name = t->asString();
            }
        }
    }
    const std::string folder = fs::path(plist).parent_path().string();
    if (name.empty()) {
        return plist.substr(0, plist.size() - 6) + ".pvr.ccz";
    }
    return name.front() == '/' ? name : folder + "/" + name;
}

} // namespace

int main(int argc, char** argv)
{
    pilo::EngineContext engine;
    int repeat = 15;
    std::vector<std::string> sheets;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc) {
            // A value that is not a number reads as 0 and is raised to 1, the least medianMs can
            // work with.
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            // Made absolute so that textureOf() has a folder to put before a relative texture
            // name.
            sheets.push_back(fs::absolute(arg).string());
        }
    }
    std::string sampleDir;
    if (sheets.empty()) {
        sampleDir =
            (fs::temp_directory_path() / ("pilo-bench-" + std::to_string(::getpid()))).string();
        fs::create_directories(sampleDir);
        sheets.push_back(makeSampleSheet(sampleDir));
    }

    std::printf("%-28s %9s %9s | %8s %7s | %8s | %8s %7s | %8s %7s\n", "sheet", "texture",
                "ccz KiB", "cold ms", "MB/s", "warm ms", "read ms", "MB/s", "zlib ms", "MB/s");
    for (const auto& plist : sheets) {
        auto& frames = SpriteFrameCache::instance();
        auto& textures = TextureCache::instance();
        const std::string texturePath = textureOf(plist);
        auto bytes = FileUtils::instance().getFileData(texturePath);
        // The first 16 bytes are the header that the plain inflate below skips and reads its
        // length from; a shorter file would make those reads and the subtraction run out of range.
        if (!bytes || bytes->size() < 16) {
            std::fprintf(stderr, "%s: texture %s not readable\n", plist.c_str(),
                         texturePath.c_str());
            return 1;
        }
        auto image = readPvrCcz(*bytes, texturePath);
        if (!image) {
            return 1;
        }
        // Decoded pixel bytes in millions, the common base of all three rates, so they compare
        // directly. A 1024x1024 texture is 4.19 MB; loaded in 10 ms it gives 419 MB/s.
        const double mb = double(image->rgba.size()) / 1e6;

        // Both caches are emptied inside the timed run, as every repetition must start cold. Cold
        // refers to these two caches only; the operating system may still hold the file in memory.
        const double cold = medianMs(repeat, [&] {
            frames.removeAll();
            textures.removeAll();
            if (!frames.addSpriteFramesWithFile(plist)) {
                std::exit(1);
            }
        });
        // Must follow the cold runs, whose last one leaves the sheet loaded; with empty caches the
        // first run here would be another cold load.
        const double warm = medianMs(repeat, [&] { frames.addSpriteFramesWithFile(plist); });
        // Works on the bytes already in memory, so it measures decoding without file access, like
        // the inflate it is set against.
        const double read = medianMs(repeat, [&] {
            auto img = readPvrCcz(*bytes, texturePath);
            if (!img) {
                std::exit(1);
            }
        });
        // The unpacked length, most significant byte first: 00 40 00 00 gives 4194304.
        const uint32_t length = uint32_t((*bytes)[12]) << 24 | uint32_t((*bytes)[13]) << 16 |
                                uint32_t((*bytes)[14]) << 8 | (*bytes)[15];
        // Allocated once, outside the timing, so the inflate figure holds no allocation of the
        // output.
        std::vector<uint8_t> out(length);
        const double zlib = medianMs(repeat, [&] {
            // Set again for each run, because uncompress takes the room available in it and
            // overwrites it with the length written.
            uLongf size = uLongf(out.size());
            if (uncompress(out.data(), &size, bytes->data() + 16, uLong(bytes->size() - 16)) !=
                Z_OK) {
                std::exit(1);
            }
        });
        char dims[32];
        std::snprintf(dims, sizeof dims, "%dx%d", image->width, image->height);
        std::printf("%-28s %9s %9.0f | %8.2f %7.0f | %8.4f | %8.2f %7.0f | %8.2f %7.0f\n",
                    fs::path(plist).filename().string().c_str(), dims, double(bytes->size()) / 1024,
                    cold, mb / (cold / 1000), warm, read, mb / (read / 1000), zlib,
                    mb / (zlib / 1000));
        // Leaves nothing of this sheet behind for the next one in the list.
        frames.removeAll();
        textures.removeAll();
    }
    if (!sampleDir.empty()) {
        // Set only when the sample was generated, so sheets named on the command line are not
        // touched.
        fs::remove_all(sampleDir);
    }
    return 0;
}
