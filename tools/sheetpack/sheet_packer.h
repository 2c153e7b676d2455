#pragma once

#include "engine/resources/image.h"
#include "engine/resources/plist.h"

#include <optional>
#include <string>
#include <vector>

namespace pilo::sheetpack {

struct FrameImage {
    std::string name;
    DecodedImage image; // straight alpha
};

struct PlacedFrame {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PackedSheet {
    int width = 0;
    int height = 0;
    std::vector<PlacedFrame> frames;
    std::vector<uint8_t> rgba; // premultiplied alpha
};

// Shelf packing without rotation, frames apart by padding pixels. The smallest texture
// area wins among the widths tried. Null, with a log line, when the frames do not fit
// the largest texture the game reads, or two frames share a name.
std::optional<PackedSheet> packFrames(const std::vector<FrameImage>& frames, int padding = 2);

// The sheet's property list, naming textureFileName in its metadata.
PlistValue sheetPlist(const PackedSheet& sheet, const std::string& textureFileName);

// Writes base.plist and base.pvr.ccz, each replaced only once completely written.
bool writeSheet(const std::string& base, const PackedSheet& sheet);

} // namespace pilo::sheetpack
