#pragma once

#include "engine/log.h"

// Rejected inputs log a line each; at fuzzing speed that is only noise.
inline int quietLog()
{
    pilo::setLogSink([](pilo::LogLevel, const std::string&, const std::string&) {});
    return 0;
}
