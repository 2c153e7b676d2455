/*
 * Decodes arbitrary bytes and traps on an image of the wrong size.
 */
#include "engine/resources/pvr_ccz.h"
#include "fuzz_setup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return setUpFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto img = pilo::readPvrCcz(std::span<const uint8_t>(data, size), "fuzz.pvr.ccz");
    // Four bytes a pixel: 2 x 3 needs 24; size_t avoids int overflow.
    if (img && img->rgba.size() != size_t(img->width) * size_t(img->height) * 4) {
        __builtin_trap();
    }
    return 0;
}
