// The --script language every host runs.
#include "fuzz_setup.h"
#include "host/script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return setUpFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using pilo::ScriptCommand;
    // Built with the length, so zero bytes inside the input reach the parser too.
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = pilo::parseScript(source, error);
    if (!script) {
        // A refusal must begin with this prefix; rfind with position 0 tests only the start of the
        // message.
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
            // NaN fails both >= tests, so isfinite has to catch it; 9999.5 passes on either side
            // of zero, 10000 traps.
            if (!std::isfinite(c.x) || !std::isfinite(c.y) || std::fabs(c.x) >= 10000 ||
                std::fabs(c.y) >= 10000) {
                __builtin_trap();
            }
            break;
        case ScriptCommand::Kind::Key:
        case ScriptCommand::Kind::KeyDown:
        case ScriptCommand::Kind::KeyUp:
            if (!pilo::isKnownKeyName(c.text)) {
                __builtin_trap();
            }
            break;
        case ScriptCommand::Kind::Screenshot:
        case ScriptCommand::Kind::Sync:
            // Both kinds carry their argument in text, so an empty one traps.
            if (c.text.empty()) {
                __builtin_trap();
            }
            break;
        case ScriptCommand::Kind::Resize:
            // The range is negated as a whole so that NaN, which fails each comparison, traps too;
            // 64 and 8192 themselves pass.
            if (!(c.x >= 64 && c.y >= 64 && c.x <= 8192 && c.y <= 8192)) {
                __builtin_trap();
            }
            break;
        }
    }
    return 0;
}
