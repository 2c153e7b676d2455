// The --script language of the desktop program.
#include "fuzz_quiet_log.h"
#include "script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return quietLog();
}

// Parses the input as script text, then holds each accepted command to the limits of its kind, so
// code that runs a script can rely on them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using pilo::desktop::ScriptCommand;
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = pilo::desktop::parseScript(source, error);
    if (!script) {
        // rfind with position 0 matches only at the start, so this asks that every refusal begins
        // with these words.
        if (error.rfind("script line ", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    for (const ScriptCommand& c : *script) {
        switch (c.kind) {
        case ScriptCommand::Kind::Wait:
            if (c.frames < 0) {
                __builtin_trap();
            }
            break;
        case ScriptCommand::Kind::Tap:
        case ScriptCommand::Kind::Down:
        case ScriptCommand::Kind::Move:
        case ScriptCommand::Kind::Up:
            // The finite test is needed for NaN, which compares false with everything and would
            // pass the range test. Coordinates must stay strictly between -10000 and 10000.
            if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) >= 10000 ||
                std::fabs(c.y) >= 10000) {
                __builtin_trap();
            }
            break;
        case ScriptCommand::Kind::Key:
        case ScriptCommand::Kind::KeyDown:
        case ScriptCommand::Kind::KeyUp:
            if (!pilo::desktop::isKnownKeyName(c.text)) {
                __builtin_trap();
            }
            break;
        case ScriptCommand::Kind::Screenshot:
            if (c.text.empty()) {
                __builtin_trap();
            }
            break;
        }
    }
    return 0;
}
