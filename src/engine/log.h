#pragma once

#include <functional>
#include <string>

namespace pilo {

enum class LogLevel { Debug, Info, Warning, Error };

// One log call for the whole game: stderr on desktop, the platform log elsewhere.
void logMessage(LogLevel level, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// Tests capture log lines; pass an empty function to restore the default sink.
using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;
void setLogSink(LogSink sink);
// Where lines go when nobody captures them: stderr, or the platform's log (logcat on
// Android) once its host installs it. An empty function restores stderr.
void setDefaultLogSink(LogSink sink);

} // namespace pilo

#define PILO_LOGI(tag, ...) ::pilo::logMessage(::pilo::LogLevel::Info, tag, __VA_ARGS__)
#define PILO_LOGW(tag, ...) ::pilo::logMessage(::pilo::LogLevel::Warning, tag, __VA_ARGS__)
#define PILO_LOGE(tag, ...) ::pilo::logMessage(::pilo::LogLevel::Error, tag, __VA_ARGS__)
