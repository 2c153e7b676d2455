// The logcat sink, built and linked against liblog; here no logd takes the lines, so
// what is checked is the mapping and that the whole path runs.
#include "host/jni/android_log_sink.h"

#include <android/log.h>
#include <gtest/gtest.h>

namespace pilo::jni {
namespace {

TEST(LogcatSink, EachLevelHasItsPriority)
{
    EXPECT_EQ(logcatPriority(LogLevel::Debug), ANDROID_LOG_DEBUG);
    EXPECT_EQ(logcatPriority(LogLevel::Info), ANDROID_LOG_INFO);
    EXPECT_EQ(logcatPriority(LogLevel::Warning), ANDROID_LOG_WARN);
    EXPECT_EQ(logcatPriority(LogLevel::Error), ANDROID_LOG_ERROR);
}

TEST(LogcatSink, InstalledItTakesTheLinesNobodyCaptures)
{
    installLogcatSink();
    PILO_LOGE("test", "a line for logcat");
    setDefaultLogSink({});
    SUCCEED();
}

} // namespace
} // namespace pilo::jni
