/*
 * Checks the property list reader and writer, and the conversions from text that callers apply to
 * the values. Text goes through parsePlist into a tree of PlistValue, which is then searched with
 * find and read with the as... methods. Broken documents must yield no value and log their source
 * name with a reason, whereas the text conversions fall back to a default without failing.
 */
#include "engine/resources/file_utils.h"
#include "engine/resources/plist.h"
#include "resource_test_support.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

TEST(Plist, WrittenValuesReadBackUnchanged)
{
    PlistValue::Dict cell;
    cell["color"] = "3";
    cell["position"] = "{4,17}";
    PlistValue::Dict root;
    root["cells"] = PlistValue::Array{cell, PlistValue::Dict{}};
    // Too large for 32 bits, so the round trip also proves that integers keep their 64-bit range.
    root["time"] = int64_t(-9000000000);
    // 0.1 has no exact binary form; it comes back equal only if enough digits are written.
    root["ratio"] = 0.1;
    root["on"] = true;
    root["off"] = false;
    // Holds characters that XML reserves, so they must be escaped on writing and restored on
    // reading.
    root["text"] = "a < b & \"c\" > d";
    root["empty"] = PlistValue::Array{};
    const PlistValue value(root);

    auto back = parsePlist(writePlistXml(value), "memory");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
}

TEST(Plist, ReadsTheStageFileForm)
{
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Example//DTD PLIST 1.0//EN" "http://example.invalid/plist.dtd">
<plist version="1.0">
<dict>
	<key>cells</key>
	<array>
		<dict>
			<key>color</key>
			<string>5</string>
			<key>position</key>
			<string>{ 3.7 , 12 }</string>
		</dict>
	</array>
	<key>time</key>
	<integer> 60 </integer>
	<key>stamp</key>
	<date>2024-01-01T00:00:00Z</date>
	<key>blob</key>
	<data>AAEC</data>
	<key>label</key>
	<string><![CDATA[x<y]]></string>
</dict>
</plist>
)";
    auto v = parsePlist(text, "action1.plist");
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->isDict());
    // The spaces around 60 in the element are ignored.
    EXPECT_EQ(v->find("time")->asInt(), 60);
    const PlistValue& cell = v->find("cells")->array().at(0);
    // The colour is stored as a string, and asInt converts it on demand.
    EXPECT_EQ(cell.find("color")->asInt(), 5);
    EXPECT_EQ(pointFromString(cell.find("position")->asString()), Vec2(3.7f, 12));
    EXPECT_EQ(v->find("stamp")->asString(), "2024-01-01T00:00:00Z");
    // Data elements keep their base64 text and are not decoded; dates likewise stay as text.
    EXPECT_EQ(v->find("blob")->asString(), "AAEC");
    EXPECT_EQ(v->find("label")->asString(), "x<y");
    EXPECT_EQ(v->find("missing"), nullptr);
}

TEST(Plist, MalformedInputIsRejectedWithItsReason)
{
    std::string deep;
    for (int i = 0; i < 80; ++i) {
        deep += "<array>";
    }
    // The closing tags keep the document well formed, so the depth of 80 is the one thing left to
    // reject.
    for (int i = 0; i < 80; ++i) {
        deep += "</array>";
    }
    // The reasons are fragments of the logged message. An integer element is strict: "12abc" and a
    // number beyond 64 bits are refused here, although asInt accepts both when they come from a
    // string.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "not a readable XML"},
        {"<plist><dict><key>a</key><string>x</string></dict>", "not a readable XML"},
        {"\x89PNG\r\n\x1a\n", "not a readable XML"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><dict><string>x</string></dict></plist>", "where a <key> belongs"},
        {"<plist><integer>12abc</integer></plist>", "bad <integer>"},
        {"<plist><integer>99999999999999999999</integer></plist>", "bad <integer>"},
        {"<plist><real>1.5.2</real></plist>", "bad <real>"},
        {"<plist><widget/></plist>", "unknown element <widget>"},
        {"<plist><string>a<b/></string></plist>", "unexpected element"},
        {"<plist><dict/><dict/></plist>", "exactly one value"},
        {"<plist/>", "exactly one value"},
        {"<plist>" + deep + "</plist>", "nesting deeper"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(parsePlist(c.text, "bad.plist")) << c.text;
        // The name given to parsePlist must appear in the message along with the reason, so that a
        // bad file can be found.
        EXPECT_TRUE(log.hasError({"bad.plist", c.reason})) << c.text << "\n" << log.dump();
    }
}

TEST(Plist, DictionaryFileNeedsADictionaryRoot)
{
    test::TempDir dir;
    test::writeText(dir.file("list.plist"), "<plist><array/></plist>");
    test::writeText(dir.file("good.plist"), "<plist><dict><key>k</key><true/></dict></plist>");
    test::LogCapture log;
    // The file itself parses; it is refused because its root is an array.
    EXPECT_FALSE(FileUtils::instance().dictionaryWithContentsOfFile(dir.file("list.plist")));
    EXPECT_TRUE(log.hasError({dir.file("list.plist"), "not a dictionary"})) << log.dump();
    EXPECT_FALSE(FileUtils::instance().dictionaryWithContentsOfFile(dir.file("none.plist")));
    // Both failures share one capture, and the file name in each message tells them apart.
    EXPECT_TRUE(log.hasError({dir.file("none.plist")})) << log.dump();
    auto good = FileUtils::instance().dictionaryWithContentsOfFile(dir.file("good.plist"));
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->find("k")->asBool());
}

TEST(Plist, IntegersFromTextFollowAtoi)
{
    // Text is read as far as it makes a number: leading spaces and one sign are allowed, "3.9"
    // stops at the point and gives 3, and "- 3" gives 0 because the sign must touch the digits.
    // Values out of range stop at the 64-bit limits. A stored real is cut towards zero, so -2.7
    // becomes -2.
    const struct {
        PlistValue value;
        int64_t expected;
    } cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"  -7", -7},
        {"+8", 8},
        {"", 0},
        {"- 3", 0},
        {"3.9", 3},
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
        {int64_t(42), 42},
        {true, 1},
        {-2.7, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asInt(), c.expected) << c.value.asString();
    }
}

TEST(Plist, PointsSizesAndRectanglesFromText)
{
    EXPECT_EQ(pointFromString("{ 3.7 , 12 }"), Vec2(3.7f, 12));
    EXPECT_EQ(pointFromString("{3,4}"), Vec2(3, 4));
    EXPECT_EQ(pointFromString("{-0.5,+2e1}"), Vec2(-0.5f, 20));
    EXPECT_EQ(sizeFromString("{ 16 ,8}"), Size(16, 8));
    EXPECT_EQ(rectFromString("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));
    EXPECT_EQ(rectFromString(" { { 1.5 , 2 } , { 3 , 4 } } "), Rect(1.5f, 2, 3, 4));
    // The whole text must match: missing braces, a third number, trailing characters and
    // non-finite numbers each give the default point, not a partly filled one.
    for (const char* bad : {"", "3,4", "{3}", "{3,4", "{a,b}", "{3,4,5}", "{3,4}x", "{nan,1}",
                            "{inf,1}", "{{1,2},{3,4}"}) {
        EXPECT_EQ(pointFromString(bad), Vec2()) << bad;
    }
    // A rectangle needs two nested pairs joined by a comma; the flat form with four numbers is
    // refused.
    for (const char* bad : {"{1,2,3,4}", "{{1,2}}", "{{1,2},{3}}", "{{1,2};{3,4}}"}) {
        EXPECT_EQ(rectFromString(bad), Rect()) << bad;
    }
    // Whatever notation rectToString picks for 1e6, rectFromString must be able to read it.
    EXPECT_EQ(rectFromString(rectToString(Rect(0.25f, 3, 7.5f, 1e6f))), Rect(0.25f, 3, 7.5f, 1e6f));
}

} // namespace
} // namespace pilo
