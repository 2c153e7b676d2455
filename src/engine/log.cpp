/*
 * Formats a log line and hands it to the capturing sink if one is set, else to the default sink,
 * else to stderr. One mutex guards both sinks and is held while a sink runs, so a sink must not
 * log or replace a sink itself.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace pilo {
namespace {

std::mutex& sinkLock()
{
    // Built on first use, so logging works even from another file's static initialisers.
    static std::mutex m;
    return m;
}

LogSink& sink()
{
    static LogSink s;
    return s;
}

LogSink& defaultSink()
{
    static LogSink s;
    return s;
}

const char* levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "D";
    case LogLevel::Info:
        return "I";
    case LogLevel::Warning:
        return "W";
    case LogLevel::Error:
        return "E";
    }
    return "?";
}

} // namespace

void logMessage(LogLevel level, const char* tag, const char* fmt, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    // Worker threads log too (the promotion client), so the sink is guarded.
    std::lock_guard lock(sinkLock());
    if (sink()) {
        sink()(level, tag, buf);
        return;
    }
    if (defaultSink()) {
        defaultSink()(level, tag, buf);
        return;
    }
    std::fprintf(stderr, "%s/%s: %s\n", levelName(level), tag, buf);
}

void setLogSink(LogSink s)
{
    std::lock_guard lock(sinkLock());
    sink() = std::move(s);
}

void setDefaultLogSink(LogSink s)
{
    std::lock_guard lock(sinkLock());
    defaultSink() = std::move(s);
}

} // namespace pilo
