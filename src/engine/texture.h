#pragma once

#include "engine/geometry.h"
#include "engine/object.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace pilo {

// How many textures live and the bytes they stand for: kept in the engine's context.
struct TextureCounts {
    std::atomic<int> live{0};
    std::atomic<size_t> bytes{0};
    std::atomic<size_t> cpuBytes{0}; // of the CPU copies held now
};

// RGBA8888 pixels, row 0 the top row. A backend that keeps its own copy of the pixels
// (on the GPU) lets the engine drop the CPU copy once a frame has uploaded it, when the
// texture knows where its pixels came from: pixels() then reads them again on demand (a
// touch test that looks at a picture's alpha, a renderer re-uploading after a lost
// context). A copy read back for a reader outside drawing is kept from then on.
class Texture : public Object {
public:
    // Where the pixels can be read again (the file or sheet they came from): gives the
    // same width x height RGBA, or nothing when it cannot.
    using PixelSource = std::function<std::vector<uint8_t>()>;

    static Ref<Texture> create(int width, int height, std::vector<uint8_t> rgba,
                               bool premultipliedAlpha);
    // One that holds no pixels yet: they come from the source when someone needs them (a
    // backend made its own copy from the picture's rows as they were read).
    static Ref<Texture> createFromSource(int width, int height, bool premultipliedAlpha,
                                         PixelSource source);
    ~Texture() override;

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    // Read again from the source when the CPU copy was dropped; all clear (and a log line)
    // when the source no longer gives them.
    const std::vector<uint8_t>& pixels() const;
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    // Every pixel has alpha 255 (found when the pixels arrive): drawn without blending.
    bool isOpaque() const { return opaque_; }
    // The CPU copy's size: 0 while it is dropped.
    size_t byteSize() const { return pixels_.size(); }

    // Identity for backends that keep their own copy; version bumps on every change.
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }
    void replacePixels(std::vector<uint8_t> rgba);

    void setPixelSource(PixelSource source) { source_ = std::move(source); }
    // For one made from its source: every pixel has alpha 255, as its rows showed.
    void setOpaqueAsRead(bool opaque) { opaque_ = opaque; }
    bool hasPixelSource() const { return bool(source_); }
    bool hasPixels() const { return !pixels_.empty(); }
    // Drops the CPU copy when the source can give it back and no reader outside drawing
    // has needed it; the drawing pixels do not change.
    void releasePixels() const;
    // Reads the pixels from the source now; false (and a log line) when it fails, and
    // the pixels stay as they were.
    bool reloadPixels();

    // Live texture count, for leak checks in tests and soak runs.
    static int liveCount();
    // Pixel bytes of all live textures.
    static size_t liveBytes();
    // Bytes of the CPU copies live textures hold now (dropped ones count nothing).
    static size_t cpuBytes();

private:
    Texture(int w, int h, std::vector<uint8_t> rgba, bool premultiplied);
    bool readSource(std::vector<uint8_t>& out) const;
    // Sets the CPU copy, keeping the count of CPU bytes.
    void holdPixels(std::vector<uint8_t> rgba) const;

    int width_;
    int height_;
    // A cache of what the source gives: dropped and read again without the texture changing.
    mutable std::vector<uint8_t> pixels_;
    mutable bool keepPixels_ = false;
    bool premultiplied_;
    bool opaque_ = false;
    uint64_t id_;
    uint32_t version_ = 1;
    PixelSource source_;
};

} // namespace pilo
