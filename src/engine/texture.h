#pragma once

#include "engine/geometry.h"
#include "engine/object.h"

#include <cstdint>
#include <vector>

namespace pilo {

// RGBA8888 pixels kept on the CPU side so that any drawn picture can be read back
// (the touch button's transparency test needs that). Row 0 is the top row.
class Texture : public Object {
public:
    static Ref<Texture> create(int width, int height, std::vector<uint8_t> rgba,
                               bool premultipliedAlpha);
    ~Texture() override;

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    // Every pixel has alpha 255 (found when the pixels arrive): drawn without blending.
    bool isOpaque() const { return opaque_; }
    size_t byteSize() const { return pixels_.size(); }

    // Identity for backends that keep their own copy; version bumps on every change.
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }
    void replacePixels(std::vector<uint8_t> rgba);

    // Live texture count, for leak checks in tests and soak runs.
    static int liveCount();

private:
    Texture(int w, int h, std::vector<uint8_t> rgba, bool premultiplied);
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    bool premultiplied_;
    bool opaque_ = false;
    uint64_t id_;
    uint32_t version_ = 1;
};

} // namespace pilo
