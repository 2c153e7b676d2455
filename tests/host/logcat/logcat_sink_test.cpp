// The logcat sink, built and linked against liblog. Here no logd takes the lines and
// Debian's liblog writes them to stderr in its own form ("TAG PRIORITY date pid tid
// text"), which shows where a line went.
#include "host/jni/android_log_sink.h"

#include <android/log.h>
#include <gtest/gtest.h>
#include <string>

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
    ::testing::internal::CaptureStderr();
    PILO_LOGE("test", "a line for logcat");
    const std::string written = ::testing::internal::GetCapturedStderr();
    setDefaultLogSink({});
    // liblog's form, under the one tag at error priority, the game's tag leading the text.
    EXPECT_TRUE(written.starts_with("pilo E ")) << written;
    EXPECT_TRUE(written.ends_with(" test: a line for logcat\n")) << written;
}

} // namespace
} // namespace pilo::jni
