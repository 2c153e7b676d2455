#pragma once

#include "engine/log.h"

#include <string>

namespace pilo::jni {

// Every log line to logcat, under one tag ("pilo"), the game's own tag leading the text.
inline constexpr const char* kLogcatTag = "pilo";

int logcatPriority(LogLevel level);
// Returns what __android_log_write returned (negative when logd took nothing).
int writeToLogcat(LogLevel level, const std::string& tag, const std::string& text);
// Makes logcat the default log sink.
void installLogcatSink();

} // namespace pilo::jni
