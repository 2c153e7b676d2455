#pragma once

#include "engine/geometry.h"

#include <string>

namespace pilo {

// How a screen fits the game's 320 x 480 design grid to a window: the device class, the
// design resolution, the factors from base units to design units, the scale from design
// units to window points, the area of the design tree the window shows, and the
// picture variant. A plain value: the same window always gives the same geometry.
struct ScreenGeometry {
    Size screenSize; // the window in points
    Size pixelSize;  // the window in pixels
    float aspectRatio = 0;
    Size designSize;    // 320 x 480 or 640 x 960
    Size screenContent; // the screen node's size, around the design area
    Size visibleSize;   // what the window shows, in design units
    float screenScale = 1;
    float factorX = 1;
    float factorY = 1;
    bool isIpad = false;
    bool isTallScreen = false;
    bool hdImages = false;

    // The geometry of a screen built for this window.
    static ScreenGeometry fit(Size window, Size pixels);
    // After a window resize: the design resolution and the pictures chosen for the
    // first window stay; the scale and the visible area follow the new one.
    void refit(Size window, Size pixels);

    Vec2 base(float x, float y) const { return {x * factorX, y * factorY}; }
    // The name of the variant made for this resolution ("-hd" above 640 pixels); names
    // of the "-ipad" variants stay as they are.
    std::string addImageSuffix(const std::string& name) const;
    // Where the design area's bottom-left corner is in the visible area.
    Vec2 designOriginInVisible() const;
};

} // namespace pilo
