#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pilo {

// RGBA8888 with straight alpha, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

constexpr int kMaxImageDimension = 8192;

// PNG or JPEG, told apart by their signatures. Null, with a log line naming sourceName
// and the reason, for anything else, anything damaged or anything larger than
// maxDimension on a side; with `error` given the reason goes there instead of the log.
std::optional<DecodedImage> decodeImage(std::span<const uint8_t> bytes,
                                        const std::string& sourceName,
                                        int maxDimension = kMaxImageDimension,
                                        std::string* error = nullptr);

class PictureRowReader;

// A JPEG read a row at a time (RGBA, alpha 255), keeping the file's bytes; null for
// anything else (a PNG is read whole) and, with the reason as decodeImage gives it, for
// a JPEG whose header does not read.
std::unique_ptr<PictureRowReader> openJpegRows(std::vector<uint8_t> bytes,
                                               const std::string& sourceName,
                                               int maxDimension = kMaxImageDimension,
                                               std::string* error = nullptr);

// Straight-alpha RGBA, top row first. encodePng returns an empty vector on failure.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int w, int h);
// Replaces the file only once the whole picture is written; false with a log line.
bool savePng(const std::string& path, const uint8_t* rgba, int w, int h);

} // namespace pilo
