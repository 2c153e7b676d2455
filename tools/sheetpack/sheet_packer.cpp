/*
 * Packs separate RGBA frames into one texture and writes it with a property list saying where each
 * frame lies. packFrames checks the input, sorts it, lays it out at a range of widths through
 * shelves, then copies the pixels of the best layout with premultiplied alpha. writeSheet takes
 * that result, encodes the texture, builds the list with sheetPlist and sends both through
 * writeFile. Failures are logged here and reach the caller as an empty optional or false.
 */
#include "sheet_packer.h"

#include "engine/log.h"
#include "engine/resources/pvr_ccz.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <set>
#include <unistd.h>

namespace pilo::sheetpack {
namespace {

constexpr const char* kTag = "sheetpack";

struct Layout {
    int width = 0;
    int height = 0;
    std::vector<std::pair<int, int>> origins; // by frame index
};

// Fills rows left to right in the given order and opens a new one when a frame would cross width.
// With width 20 and padding 2, frames of 10x8, 8x6 and 5x4 land at (0,0), (12,0) and (0,10),
// giving a 20x14 layout. The returned size is the extent really used, without trailing padding, so
// it can be narrower than width.
Layout shelves(const std::vector<FrameImage>& frames, const std::vector<size_t>& order, int width,
               int padding)
{
    Layout l;
    l.origins.resize(frames.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (size_t i : order) {
        const DecodedImage& img = frames[i].image;
        // The x > 0 test keeps a frame wider than the row from opening an empty shelf above
        // itself.
        if (x > 0 && x + img.width > width) {
            y += rowHeight + padding;
            x = 0;
            rowHeight = 0;
        }
        // Stored by frame index, not by position in order, so packFrames can look origins up in
        // input order.
        l.origins[i] = {x, y};
        l.width = std::max(l.width, x + img.width);
        x += img.width + padding;
        rowHeight = std::max(rowHeight, img.height);
    }
    l.height = y + rowHeight;
    return l;
}

bool writeFile(const std::string& path, const void* data, size_t size)
{
    // The temporary file sits beside the target, so the rename stays within one directory and an
    // existing target is untouched until the new data is complete.
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        PILO_LOGE(kTag, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the condition so the file is closed even after a short write; it also
    // reports errors from flushing buffered data.
    if (!(std::fclose(f) == 0 && written) || std::rename(temp.c_str(), path.c_str()) != 0) {
        PILO_LOGE(kTag, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<PackedSheet> packFrames(const std::vector<FrameImage>& frames, int padding)
{
    if (frames.empty()) {
        PILO_LOGE(kTag, "no frames to pack");
        return std::nullopt;
    }
    std::set<std::string> names;
    int widest = 0;
    int64_t totalWidth = 0;
    for (const auto& f : frames) {
        if (!names.insert(f.name).second) {
            PILO_LOGE(kTag, "two frames are named %s", f.name.c_str());
            return std::nullopt;
        }
        // The copy loop below trusts this size check: it reads exactly width * height * 4 bytes
        // from each frame.
        if (f.image.width <= 0 || f.image.height <= 0 ||
            f.image.rgba.size() != size_t(f.image.width) * size_t(f.image.height) * 4) {
            PILO_LOGE(kTag, "frame %s has no pixels", f.name.c_str());
            return std::nullopt;
        }
        widest = std::max(widest, f.image.width);
        totalWidth += f.image.width + padding;
    }
    // Tallest first keeps the shelves tight; the name makes the order, and so the
    // output, the same on every run.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto& A = frames[a].image;
        const auto& B = frames[b].image;
        if (A.height != B.height) {
            return A.height > B.height;
        }
        if (A.width != B.width) {
            return A.width > B.width;
        }
        // Names are unique by now, so no two frames compare equal and the order does not depend on
        // the input's.
        return frames[a].name < frames[b].name;
    });

    // At totalWidth all frames fit on one shelf, so a wider try could not change the layout.
    const int64_t maxWidth = std::min<int64_t>(totalWidth, kMaxPvrDimension);
    Layout best;
    int64_t bestArea = -1;
    constexpr int kTries = 256;
    for (int t = 0; t <= kTries; ++t) {
        // Steps evenly from the widest frame to maxWidth, both included. Multiplying before
        // dividing keeps the fraction: from 50 to 306 each step adds 1, from 50 to 178 every
        // second one does.
        const int width = int(widest + (maxWidth - widest) * t / kTries);
        Layout l = shelves(frames, order, width, padding);
        if (l.width > kMaxPvrDimension || l.height > kMaxPvrDimension) {
            continue;
        }
        const int64_t area = int64_t(l.width) * l.height;
        // Ties go to the squarer texture.
        if (bestArea < 0 || area < bestArea ||
            (area == bestArea && std::max(l.width, l.height) < std::max(best.width, best.height))) {
            bestArea = area;
            best = std::move(l);
        }
    }
    if (bestArea < 0) {
        PILO_LOGE(kTag, "the frames do not fit a %dx%d texture", kMaxPvrDimension,
                  kMaxPvrDimension);
        return std::nullopt;
    }

    PackedSheet sheet;
    sheet.width = best.width;
    sheet.height = best.height;
    // Zero fill leaves the padding and unused shelf ends fully transparent.
    sheet.rgba.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const DecodedImage& img = frames[i].image;
        const auto [ox, oy] = best.origins[i];
        for (int y = 0; y < img.height; ++y) {
            const uint8_t* src = img.rgba.data() + size_t(y) * size_t(img.width) * 4;
            uint8_t* dst =
                sheet.rgba.data() + (size_t(oy + y) * size_t(sheet.width) + size_t(ox)) * 4;
            for (int x = 0; x < img.width; ++x, src += 4, dst += 4) {
                const unsigned a = src[3];
                for (int c = 0; c < 3; ++c) {
                    // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives 25727
                    // / 255 = 100. Alpha 255 leaves the colour unchanged and alpha 0 clears it.
                    dst[c] = uint8_t((src[c] * a + 127) / 255);
                }
                dst[3] = uint8_t(a);
            }
        }
        sheet.frames.push_back({frames[i].name, ox, oy, img.width, img.height});
    }
    std::sort(sheet.frames.begin(), sheet.frames.end(),
              [](const PlacedFrame& a, const PlacedFrame& b) { return a.name < b.name; });
    return sheet;
}

PlistValue sheetPlist(const PackedSheet& sheet, const std::string& textureFileName)
{
    PlistValue::Dict frames;
    for (const auto& f : sheet.frames) {
        const Size size{float(f.width), float(f.height)};
        PlistValue::Dict d;
        d["frame"] = rectToString(Rect(float(f.x), float(f.y), size.width, size.height));
        // Frames are packed untrimmed and unrotated, so the offset is zero and the source
        // rectangle covers the whole frame.
        d["offset"] = pointToString({0, 0});
        d["rotated"] = false;
        d["sourceColorRect"] = rectToString(Rect(0, 0, size.width, size.height));
        d["sourceSize"] = sizeToString(size);
        frames.emplace(f.name, std::move(d));
    }
    PlistValue::Dict metadata;
    metadata["format"] = 2;
    metadata["textureFileName"] = textureFileName;
    metadata["size"] = sizeToString({float(sheet.width), float(sheet.height)});
    PlistValue::Dict root;
    root["frames"] = std::move(frames);
    root["metadata"] = std::move(metadata);
    return root;
}

bool writeSheet(const std::string& base, const PackedSheet& sheet)
{
    // Encoding happens before any file is touched, so a failure here leaves an earlier sheet as it
    // was.
    const std::vector<uint8_t> texture = writePvrCcz(sheet.width, sheet.height, sheet.rgba, true);
    if (texture.empty()) {
        PILO_LOGE(kTag, "%s: texture not encoded", base.c_str());
        return false;
    }
    // The list names the texture without its folder: base "out/boxes-hd" is recorded as
    // "boxes-hd.pvr.ccz".
    const std::string textureFile = baseName(base) + ".pvr.ccz";
    const std::string plist = writePlistXml(sheetPlist(sheet, textureFile));
    // The texture goes first, and a failure there stops the list from being written, so a new list
    // is not published without its texture.
    return writeFile(base + ".pvr.ccz", texture.data(), texture.size()) &&
           writeFile(base + ".plist", plist.data(), plist.size());
}

} // namespace pilo::sheetpack
