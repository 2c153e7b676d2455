#pragma once

#include "engine/engine_context.h"
#include "engine/log.h"

#include <memory>

// Every fuzzer's one-time set-up. Its entry point is libFuzzer's own main, so the engine's
// context is held by this one static; and the log is silent, since rejected inputs log a
// line each and at fuzzing speed that is only noise.
inline int setUpFuzzer()
{
    static std::unique_ptr<pilo::EngineContext> engine = std::make_unique<pilo::EngineContext>();
    pilo::setLogSink([](pilo::LogLevel, const std::string&, const std::string&) {});
    return 0;
}
