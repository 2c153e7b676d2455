/*
 * Fits a window to one of two design grids and works out the scale between them. Windows squatter
 * than 3:2 scale by height and show extra width; the others scale by width and show any extra
 * height. refit divides by the designSize that fit chose, so it needs a geometry made by fit.
 */
#include "common/screen_geometry.h"

namespace pilo {

ScreenGeometry ScreenGeometry::fit(Size window, Size pixels)
{
    ScreenGeometry g;
    g.screenSize = window;
    g.pixelSize = pixels;
    const float W = window.width, H = window.height;
    const float PW = pixels.width, PH = pixels.height;
    g.aspectRatio = H / W;
    g.hdImages = PH > 640;
    // A 768 x 1024 window of 1536 x 2048 pixels comes here: the scale is 1024 / 960 = 1.067 and
    // the visible width 768 / 1.067 = 720, inside the 800 of screenContent.
    if (g.aspectRatio < 1.5f && PH > 640) {
        g.designSize = {640, 960};
        g.screenContent = {800, 960};
        g.factorX = g.factorY = 2;
        g.screenScale = H / 960;
        g.visibleSize = {W / g.screenScale, 960};
        g.isIpad = H >= 1024;
    } else if (g.aspectRatio < 1.5f) {
        g.designSize = {320, 480};
        g.screenContent = {500, 480};
        g.screenScale = H / 480;
        g.visibleSize = {W / g.screenScale, 480};
    } else if (PH > 640 && (H == PH || W == PW || W != 320)) {
        g.designSize = {640, 960};
        g.screenContent = {640, 1200};
        g.factorX = g.factorY = 2;
        g.screenScale = W / 640;
        g.visibleSize = {640, H / g.screenScale};
        g.isTallScreen = true;
    } else if (PH > 640) {
        // Left for windows 320 points wide whose sides both differ from the pixel size, such as
        // 320 x 568 on 640 x 1136. The factors stay 1 although hdImages is true.
        g.designSize = {320, 480};
        g.screenContent = {320, 600};
        g.screenScale = W / 320;
        g.visibleSize = {320, H / g.screenScale};
        g.isTallScreen = H == 568;
    } else {
        g.designSize = {320, 480};
        g.screenContent = {320, 480};
        g.screenScale = W / 320;
        g.visibleSize = {320, H / g.screenScale};
    }
    return g;
}

void ScreenGeometry::refit(Size window, Size pixels)
{
    screenSize = window;
    pixelSize = pixels;
    const float W = window.width, H = window.height;
    aspectRatio = H / W;
    if (aspectRatio < 1.5f) {
        screenScale = H / designSize.height;
        visibleSize = {W / screenScale, designSize.height};
    } else {
        screenScale = W / designSize.width;
        visibleSize = {designSize.width, H / screenScale};
    }
}

std::string ScreenGeometry::addImageSuffix(const std::string& name) const
{
    if (name.find("-ipad") != std::string::npos) {
        return name;
    }
    if (!hdImages) {
        return name;
    }
    const auto dot = name.find('.');
    if (dot == std::string::npos) {
        return name + "-hd";
    }
    return name.substr(0, dot) + "-hd" + name.substr(dot);
}

Vec2 ScreenGeometry::designOriginInVisible() const
{
    // Half the surplus on each axis: 720 x 960 visible around 640 x 960 gives (40, 0).
    return {(visibleSize.width - designSize.width) / 2,
            (visibleSize.height - designSize.height) / 2};
}

} // namespace pilo
