/*
 * Measures how far apart two pictures are in colour, and reads and writes the pictures compared.
 * Alpha plays no part in the measure, and loading sets it to opaque.
 */
#include "picture_compare.h"

#include "engine/resources/image.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace pilo::window_test {

Difference compare(const Picture& a, const Picture& b)
{
    Difference d;
    // Two empty pictures also count as different, which keeps the divisions below from dividing by
    // zero.
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() ||
        a.rgba.empty()) {
        d.sameSize = false;
        d.mean = 255;
        d.farShare = 1;
        return d;
    }
    double sum = 0;
    size_t far = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        // The worst channel decides, not the sum: differences of 30, 0 and 0 add 30 to the sum but
        // are judged as 30.
        far += worst > kFar ? 1 : 0;
    }
    const double pixels = double(a.rgba.size() / 4);
    d.mean = sum / (pixels * 3);
    d.farShare = double(far) / pixels;
    return d;
}

bool loadPicture(const std::string& path, Picture& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto image = decodeImage(bytes, path);
    if (!image) {
        return false;
    }
    // Reached only after a successful decode, so a failed load leaves the caller's picture
    // untouched.
    out.width = image->width;
    out.height = image->height;
    out.rgba = std::move(image->rgba);
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;
    }
    return true;
}

bool savePicture(const std::string& path, const Picture& p)
{
    return savePng(path, p.rgba.data(), p.width, p.height);
}

} // namespace pilo::window_test
