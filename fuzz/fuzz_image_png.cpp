#include "engine/resources/image.h"
#include "fuzz_setup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return setUpFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A smaller size limit keeps each run fast; the checks are the same.
    auto img = pilo::decodeImage(std::span<const uint8_t>(data, size), "fuzz.png", 1024);
    if (img && img->rgba.size() != size_t(img->width) * size_t(img->height) * 4) {
        __builtin_trap();
    }
    return 0;
}
