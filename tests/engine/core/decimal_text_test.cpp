/*
 * Tests reading decimal text into floating-point values and writing the shortest text for a value.
 * Reading is held against exact bit patterns, then against random values printed by std::to_chars;
 * writing is compared with std::to_chars itself. readDecimal returns whether it succeeded and
 * stores through its second argument, which a refused text must leave alone. The last test changes
 * the process locale and puts it back before checking its results.
 */
#include "formats/decimal_text.h"

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>

namespace pilo {
namespace {

// Expected values as hexadecimal literals, so the table does not lean on a conversion.
TEST(DecimalText, ReadsTheNearestDouble)
{
    // 9007199254740993 is 2^53 + 1, halfway between two doubles. One more nonzero digit far behind
    // the point lifts it off the tie, up to 2^53 + 2, so the reader may not drop late digits. A
    // zero with a huge exponent is still zero, not an overflow.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.1", 0x1.999999999999ap-4},
        {"1e23", 0x1.52d02c7e14af6p+76},
        {"9007199254740993", 0x1p53}, // a tie goes to the even neighbour
        {"9007199254740993.0000000000000000001", 0x1.0000000000001p53},
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        {"4.9e-324", 0x1p-1074},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"-.5e1", -5.0},
        {"5.", 5.0},
        {"00012.5e-0001", 1.25},
        {"0e999999", 0.0},
    };
    for (const auto& c : cases) {
        double d = 0;
        ASSERT_TRUE(readDecimal(c.text, d)) << c.text;
        // Bits are compared because == would accept -0 for 0.
        EXPECT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(c.value)) << c.text;
    }
}

TEST(DecimalText, ReadsAFloatDirectlyNotThroughADouble)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.1", 0x1.99999ap-4f},
        {"16777217", 0x1p24f},
        // Just below the tie between 1+2^-23 and 1+2^-22: through a double it would land
        // on the tie and round up to the even one.
        {"1.00000017881393432617187499999", 0x1.000002p+0f},
        {"1.4e-45", 0x1p-149f},
        {"3.4028234663852886e38", std::numeric_limits<float>::max()},
    };
    for (const auto& c : cases) {
        float f = 0;
        ASSERT_TRUE(readDecimal(c.text, f)) << c.text;
        EXPECT_EQ(std::bit_cast<uint32_t>(f), std::bit_cast<uint32_t>(c.value)) << c.text;
    }
}

TEST(DecimalText, ShortestTextReadsBackToTheSameBits)
{
    // A fixed seed repeats the same sequence on each run. Random bit patterns spread over all
    // exponents, subnormals included; infinities and NaN are skipped below.
    std::mt19937_64 bits(7);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(bits());
        const float f = std::bit_cast<float>(uint32_t(bits()));
        char buf[64];
        if (std::isfinite(d)) {
            const std::string text(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
            double back = 0;
            ASSERT_TRUE(readDecimal(text, back)) << text;
            ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(d)) << text;
        }
        if (std::isfinite(f)) {
            const std::string text(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
            float back = 0;
            ASSERT_TRUE(readDecimal(text, back)) << text;
            ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << text;
        }
    }
}

// The writer stands in for std::to_chars where a standard library lacks it, so it must
// write exactly what to_chars writes.
TEST(DecimalText, WritesWhatToCharsWrites)
{
    // The parameter keeps its type: a float widened to double would get the double's longer
    // digits, 0.1f turning into 0.10000000149011612.
    const auto toChars = [](auto v) {
        char buf[64];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    };
    // to_chars picks the shorter of fixed and scientific form and prefers fixed on a tie: 1e6
    // becomes 1e+06, while 1.5e6, seven characters either way, stays 1500000.
    for (double d :
         {0.0, -0.0, 1.0, -1.5, 100.0, 1e6, 1.5e6, 123456789.0, 0.1, 0.0001, 1e-5, 1e20, 1e21,
          5e-324, 1.7976931348623157e308, 0.30000000000000004,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(writeDecimal(d), toChars(d)) << toChars(d);
    }
    for (float f : {0.0f, 19.0f, -0.5f, 0.75f, 1e-7f, 3.4028235e38f, 1.4e-45f, 640.0f}) {
        EXPECT_EQ(writeDecimal(f), toChars(f)) << toChars(f);
    }
    EXPECT_EQ(writeDecimal(std::numeric_limits<double>::quiet_NaN()), "nan");
    std::mt19937_64 bits(11);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(bits());
        const float f = std::bit_cast<float>(uint32_t(bits()));
        if (std::isfinite(d)) {
            ASSERT_EQ(writeDecimal(d), toChars(d));
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(writeDecimal(f), toChars(f));
        }
    }
}

TEST(DecimalText, SpecialValuesInAnyCase)
{
    double d = 0;
    ASSERT_TRUE(readDecimal("inf", d));
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(readDecimal("-Infinity", d));
    EXPECT_EQ(d, -std::numeric_limits<double>::infinity());
    ASSERT_TRUE(readDecimal("NaN", d));
    EXPECT_TRUE(std::isnan(d));
    float f = 0;
    ASSERT_TRUE(readDecimal("nan(12)", f));
    EXPECT_TRUE(std::isnan(f));
    ASSERT_TRUE(readDecimal("-0", d));
    // -0 equals 0, so only the sign bit shows that the sign was kept.
    EXPECT_TRUE(d == 0 && std::signbit(d));
}

TEST(DecimalText, RefusesWhatIsNotADecimalNumberAndLeavesTheValue)
{
    // The whole text has to be a number: no leading plus, spaces, hexadecimal or unfinished
    // exponent. Finite numbers that would overflow to infinity or vanish to zero are refused as
    // well.
    for (const char* bad : {"", "-", ".", "+1", " 1", "1 ", "1,5", "0x1p3", "1e", "1e+", "e5",
                            "1.5.2", "infinit", "nan(1 2)", "1e400", "-1e400", "1e-400"}) {
        double d = 42;
        EXPECT_FALSE(readDecimal(bad, d)) << bad;
        EXPECT_EQ(d, 42) << bad;
        float f = 42;
        EXPECT_FALSE(readDecimal(bad, f)) << bad;
        EXPECT_EQ(f, 42) << bad;
    }
    float f = 42;
    // Both fit a double. As a float, 1e39 exceeds the maximum of about 3.4e38, and 1e-46 lies
    // below half the smallest subnormal, about 1.4e-45, and would round to zero.
    EXPECT_FALSE(readDecimal("1e39", f));
    EXPECT_FALSE(readDecimal("1e-46", f));
    EXPECT_EQ(f, 42);
}

// A Java VM takes the user's locale, where the decimal point may be ','.
TEST(DecimalText, TheProcessLocaleDoesNotChangeTheDecimalPoint)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("pilo-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string make =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "localedef (Debian's locales) is needed";
    ::setenv("LOCPATH", dir.c_str(), 1);
    // LOCPATH has to be set first, as it tells the C library where to find the locale just built.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // With a comma as decimal point strtod stops at the dot and returns 1, which proves the locale
    // is active before the reader is tried.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the locale did not take";
    double d = 0;
    float f = 0;
    // Results are only stored here and checked after the C locale is back, so a failed read cannot
    // leave the German one to later tests.
    const bool readDouble = readDecimal("1.5", d);
    const bool readFloat = readDecimal("2.25", f);
    const bool refusedComma = !readDecimal("1,5", d);
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(readDouble && readFloat && refusedComma);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(f, 2.25f);
}

} // namespace
} // namespace pilo
