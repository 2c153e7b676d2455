#pragma once

#include "x_capture.h"

#include <string>

namespace pilo::window_test {

// How far apart two pictures of one size are.
struct Difference {
    double mean = 0;     // mean absolute difference of the colour channels, 0-255
    double farShare = 0; // pixels with a channel more than kFar apart, over all pixels
    bool sameSize = true;
};

constexpr int kFar = 48;

Difference compare(const Picture& a, const Picture& b);

bool loadPicture(const std::string& path, Picture& out);
bool savePicture(const std::string& path, const Picture& p);

} // namespace pilo::window_test
