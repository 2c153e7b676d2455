/*
 * Formats the reason once into a fixed buffer, so text beyond 511 characters is cut off whether it
 * goes to the caller's string or the log.
 */
#include "engine/resources/resource_error.h"

#include "engine/log.h"

#include <cstdarg>
#include <cstdio>

namespace pilo {

void reportResourceError(std::string* error, const char* tag, const std::string& name,
                         const char* fmt, ...)
{
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (error) {
        *error = buf;
        return;
    }
    logMessage(LogLevel::Error, tag, "%s: %s", name.c_str(), buf);
}

} // namespace pilo
