/*
 * Feeds arbitrary bytes to the plist parser and traps when an accepted list, written back as XML,
 * no longer parses.
 */
#include "engine/resources/plist.h"
#include "fuzz_setup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return setUpFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto value = pilo::parsePlist(std::span<const uint8_t>(data, size), "fuzz.plist");
    if (!value) {
        return 0;
    }
    // Whatever is read must write out as a list that reads again.
    if (!pilo::parsePlist(pilo::writePlistXml(*value), "rewritten.plist")) {
        __builtin_trap();
    }
    // The results are dropped: these conversions only have to get through arbitrary keys and
    // values without crashing.
    for (const auto& [key, v] : value->dict()) {
        (void)pilo::rectFromString(v.asString());
        (void)pilo::pointFromString(key);
        (void)v.asInt();
        (void)v.asBool();
    }
    return 0;
}
