#pragma once

#include "engine/backend/renderer.h"

#include <string>

namespace pilo {

// A picture file read a row at a time (a sprite sheet's texture, a JPEG), for a backend
// that keeps only a smaller copy: the full-size picture is never in memory.
class PictureRowReader : public PictureRows {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool premultiplied() const { return premultiplied_; }
    // Reads what the rows asked for left and checks that the file ends as it should;
    // false with the reason when it does not (a row that did not come counts too).
    virtual bool finish(std::string& reason) = 0;
    // After finish: every pixel had alpha 255.
    bool opaque() const { return opaque_; }

protected:
    // Notes the alpha of a row as it goes by.
    void noteRow(const uint8_t* rgba)
    {
        for (int x = 0; opaque_ && x < width_; ++x) {
            opaque_ = rgba[size_t(x) * 4 + 3] == 255;
        }
    }

    int width_ = 0, height_ = 0;
    bool premultiplied_ = false;
    bool opaque_ = true;
};

} // namespace pilo
