#pragma once

#include "engine/backend/renderer.h"

#include <string>
#include <vector>

namespace pilo {

// A picture file read a row at a time (a sprite sheet's texture, a JPEG), for a backend
// that keeps only a smaller copy: the full-size picture is never in memory. Rows come
// once each, top first; one asked for out of turn ends the reading.
class PictureRowReader : public PictureRows {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool premultiplied() const { return premultiplied_; }

    const uint8_t* row(int y) final
    {
        std::string why;
        if (failed_ || y != next_ || y >= height_ || !readRow(row_.data(), why)) {
            fail(why.empty() ? "rows read out of order" : why);
            return nullptr;
        }
        ++next_;
        for (int x = 0; opaque_ && x < width_; ++x) {
            opaque_ = row_[size_t(x) * 4 + 3] == 255;
        }
        return row_.data();
    }
    // Reads what the rows asked for left and checks that the file ends as it should;
    // false with the reason when it does not (a row that did not come counts too).
    bool finish(std::string& reason)
    {
        while (!failed_ && next_ < height_) {
            row(next_);
        }
        if (std::string why; !failed_ && !readEnd(why)) {
            fail(why);
        }
        reason = reason_;
        return !failed_;
    }
    // After finish: every pixel had alpha 255.
    bool opaque() const { return opaque_; }

protected:
    void startRows(int width, int height, bool premultiplied)
    {
        width_ = width;
        height_ = height;
        premultiplied_ = premultiplied;
        row_.resize(size_t(width) * 4);
    }
    // The next row into `into` (width x RGBA); false with the reason.
    virtual bool readRow(uint8_t* into, std::string& why) = 0;
    // After the last row: whether the file ends as it should; false with the reason.
    virtual bool readEnd(std::string& why) = 0;

private:
    void fail(std::string why)
    {
        if (!failed_) {
            failed_ = true;
            reason_ = std::move(why);
        }
    }

    int width_ = 0, height_ = 0;
    bool premultiplied_ = false;
    bool opaque_ = true;
    std::vector<uint8_t> row_;
    int next_ = 0;
    bool failed_ = false;
    std::string reason_;
};

} // namespace pilo
