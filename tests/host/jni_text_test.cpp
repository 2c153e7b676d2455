// Texts the game hands to the Java host (the promotion link comes from the network)
// must reach the VM as well-formed strings, whatever bytes they hold.

#if PILO_HOST_TEST_JNI

#include "host/host_class_name.h"
#include "host/jni/java_vm.h"
#include "host/jni/jni_host_services.h"
#include "host/jni/jni_strings.h"

#include <gtest/gtest.h>
#include <optional>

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

// Paths from the host: Java's UTF-16 to standard UTF-8 (not the VM's modified form, in
// which a character past the basic plane is two three-byte halves and U+0000 two bytes).
TEST(JniText, Utf16BecomesStandardUtf8AndLoneSurrogatesAreRefused)
{
    struct Case {
        const char* name;
        Units utf16;
        std::optional<std::string> utf8;
    };
    const Case cases[] = {
        {"ascii", {'/', 'd', 'a', 't', 'a'}, "/data"},
        {"empty", {}, ""},
        {"korean", {0xD55C}, "\xED\x95\x9C"},
        {"emoji", {'a', 0xD83C, 0xDFB2}, "a\xF0\x9F\x8E\xB2"},
        {"last code point", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
        {"two-byte", {0x00E9}, "\xC3\xA9"},
        {"zero", {'a', 0, 'b'}, std::string("a\0b", 3)},
        {"lone high", {'a', 0xD800, 'b'}, std::nullopt},
        {"high at the end", {'a', 0xD800}, std::nullopt},
        {"lone low", {0xDFFF, 'x'}, std::nullopt},
        {"swapped pair", {0xDC00, 0xD800}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jni::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8) << c.name;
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
