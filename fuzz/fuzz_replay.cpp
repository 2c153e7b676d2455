// The replay reader: whatever it accepts writes back to the same replay.
#include "fuzz_setup.h"
#include "replay/replay_file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include <zlib.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return setUpFuzzer();
}

namespace {

int check(std::span<const uint8_t> bytes)
{
    std::string error;
    const auto replay = pilo::replay::decode(bytes, error);
    if (!replay) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            __builtin_trap(); // a refusal is always one line
        }
        return 0;
    }
    const auto again = pilo::replay::decode(pilo::replay::encode(*replay), error);
    if (!again || !(*again == *replay)) {
        __builtin_trap();
    }
    for (size_t i = 1; i < replay->events.size(); ++i) {
        if (replay->events[i].tick < replay->events[i - 1].tick) {
            __builtin_trap();
        }
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check({data, size});
    // Most changes break the checksum; sealed again, they reach the header and events.
    if (size > 4) {
        std::vector<uint8_t> sealed(data, data + size);
        const uint32_t crc = uint32_t(crc32(0, sealed.data(), uInt(size - 4)));
        for (int i = 0; i < 4; ++i) {
            sealed[size - 4 + size_t(i)] = uint8_t(crc >> (8 * i));
        }
        check(sealed);
    }
    return 0;
}
