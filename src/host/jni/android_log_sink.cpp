/*
 * Routes engine log lines to logcat, mapping the level to a priority and putting the engine's tag
 * before the text, so tag "jni" with text "ready" prints as "jni: ready".
 */
#include "host/jni/android_log_sink.h"

#include <android/log.h>

namespace pilo::jni {

int logcatPriority(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return ANDROID_LOG_DEBUG;
    case LogLevel::Info:
        return ANDROID_LOG_INFO;
    case LogLevel::Warning:
        return ANDROID_LOG_WARN;
    case LogLevel::Error:
        return ANDROID_LOG_ERROR;
    }
    // Reached only by a value outside the four cases, which is then logged as information.
    return ANDROID_LOG_INFO;
}

int writeToLogcat(LogLevel level, const std::string& tag, const std::string& text)
{
    const std::string line = tag + ": " + text;
    return __android_log_write(logcatPriority(level), kLogcatTag, line.c_str());
}

void installLogcatSink()
{
    setDefaultLogSink([](LogLevel level, const std::string& tag, const std::string& text) {
        writeToLogcat(level, tag, text);
    });
}

} // namespace pilo::jni
