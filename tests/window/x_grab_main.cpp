// pilo-xgrab TITLE OUT.png: the named window as the X server on $DISPLAY holds it.
#include "engine/resources/image.h"
#include "x_capture.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pilo-xgrab TITLE OUT.png\n");
        return 2;
    }
    pilo::window_test::XCapture x("");
    pilo::window_test::Picture p;
    std::string error;
    if (!x.grab(argv[1], p, error)) {
        std::fprintf(stderr, "pilo-xgrab: %s\n", error.c_str());
        return 1;
    }
    return pilo::savePng(argv[2], p.rgba.data(), p.width, p.height) ? 0 : 1;
}
