#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pilo {

// The compressed texture of a sprite sheet: a "CCZ!" container (16-byte big-endian
// header: magic, compression type 0 = zlib, version 2, reserved, uncompressed length)
// around a zlib stream holding a version 3 PVR texture in RGBA8888, top row first.
struct PvrImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool premultiplied = false;
};

constexpr int kMaxPvrDimension = 8192;
constexpr uint32_t kMaxPvrMetadata = 1u << 20;

// Null, with one log line naming sourceName and the reason, for any damaged or
// unsupported file; with `error` given the reason goes there instead of the log. The
// pixels are inflated straight into the returned buffer.
std::optional<PvrImage> readPvrCcz(std::span<const uint8_t> bytes, const std::string& sourceName,
                                   std::string* error = nullptr);

class PictureRowReader;

// The same read a row at a time (rows of RGBA8888 as stored); null, with the reason as
// readPvrCcz gives it, when the header does not read. The reader keeps the file's bytes.
std::unique_ptr<PictureRowReader> openPvrCczRows(std::vector<uint8_t> bytes,
                                                 const std::string& sourceName,
                                                 std::string* error = nullptr);

// The only writer of the format. Empty when the size does not match the pixels.
std::vector<uint8_t> writePvrCcz(int width, int height, std::span<const uint8_t> rgba,
                                 bool premultiplied);

// The container alone around any payload; the texture writer uses it, and tests build
// damaged textures with it.
std::vector<uint8_t> wrapInCcz(std::span<const std::span<const uint8_t>> payloadParts);

// The 52-byte texture header that precedes the pixels.
std::vector<uint8_t> pvrHeader(int width, int height, bool premultiplied,
                               uint32_t metadataSize = 0);

} // namespace pilo
