// The action-stage reader, through a real file as the play screen reads it.
#include "fuzz_setup.h"
#include "play/stage_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string& stagePath()
{
    static std::string path = "/tmp/pilo-fuzz-stage-" + std::to_string(::getpid()) + ".plist";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return setUpFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte says which colours have a cell picture.
    const unsigned usable = size > 0 ? data[0] : 0xff;
    std::FILE* f = std::fopen(stagePath().c_str(), "wb");
    if (!f) {
        return 0;
    }
    if (size > 1) {
        std::fwrite(data + 1, 1, size - 1, f);
    }
    std::fclose(f);
    const auto stage = pilo::readStageFile(stagePath(), [usable](int colour) {
        return colour >= 0 && colour < 8 && ((usable >> colour) & 1u);
    });
    if (!stage) {
        return 0;
    }
    // What the reader lets through is playable: a clock, and cells on the board in
    // colours that have a picture.
    if (stage->time <= 0) {
        __builtin_trap();
    }
    for (const auto& c : stage->cells) {
        if (c.column < 0 || c.column >= 10 || c.row < 0 || c.row >= 18 || c.colour < 0 ||
            c.colour >= 8 || !((usable >> c.colour) & 1u)) {
            __builtin_trap();
        }
    }
    return 0;
}
