// Texts the game hands to the Java host (the promotion link comes from the network)
// must reach the VM as well-formed strings, whatever bytes they hold.

#if PILO_HOST_TEST_JNI

#include "host/host_class_name.h"
#include "host/jni/java_vm.h"
#include "host/jni/jni_host_services.h"

#include <gtest/gtest.h>

namespace pilo::testing {
namespace {

using Units = std::vector<jchar>;

TEST(JniText, Utf8BecomesUtf16AndMalformedBytesBecomeReplacements)
{
    struct Case {
        const char* name;
        std::string utf8;
        Units utf16;
    };
    const Case cases[] = {
        {"ascii", "openURL", {'o', 'p', 'e', 'n', 'U', 'R', 'L'}},
        {"empty", "", {}},
        {"embedded zero", std::string("a\0b", 3), {'a', 0, 'b'}},
        {"korean", "\xED\x95\x9C", {0xD55C}},
        {"outside the BMP", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"stray byte",
         "a\xFF"
         "b",
         {'a', 0xFFFD, 'b'}},
        {"cut short", "a\xE0\xA0", {'a', 0xFFFD}},
        {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"encoded surrogate", "\xED\xA0\x80", {0xFFFD}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD}},
        {"lone continuation", "\x80x", {0xFFFD, 'x'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16) << c.name;
    }
}

TEST(JniText, WithoutAJavaVmHostCallsDoNothing)
{
    ASSERT_EQ(jni::javaVm(), nullptr);
    recordHostClassName("com/orvane/pilo/test/TestHost");
    jni::JniHostServices services;
    services.showAds(1);
    services.funcType("openURL", "https://example.com/");
    services.showNews();
    services.showRanking(0);
    services.setRanking(0, 10);
    EXPECT_EQ(services.className(), "com/orvane/pilo/test/TestHost");
    clearHostClassName();
}

} // namespace
} // namespace pilo::testing

#endif
