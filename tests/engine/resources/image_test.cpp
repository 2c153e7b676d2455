/*
 * Tests encoding and decoding of PNG and JPEG pictures held in memory. PNG pictures are made from
 * a computed pattern and must come back byte for byte, while a small embedded JPEG is compared
 * within a tolerance. Damaged, truncated and oversized input must give no picture and an error
 * naming the file and the reason. JPEGs are also read a row at a time, which has to agree with the
 * whole decode and fail on the same input.
 */
#include "engine/resources/image.h"
#include "resource_test_support.h"
#include "small_jpeg.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

using test::kSmallJpeg;

// Alpha cycles through 0, 1 and 255 along x + y, so pixel (1, 0) is 16, 0, 77, 1 and pixel (2, 0)
// is 32, 0, 77, 255. Red and green encode the position, which makes swapped rows or columns
// visible. Up to 16 pixels a side the products stay within a byte, 15 * 16 = 240.
std::vector<uint8_t> alphaPattern(int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 16);
            p[1] = uint8_t(y * 16);
            p[2] = 77;
            p[3] = uint8_t((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 1 : 255);
        }
    }
    return px;
}

// Takes the bytes by value, so the caller's picture stays intact. An index past the end returns
// them unchanged.
std::vector<uint8_t> flipped(std::vector<uint8_t> bytes, size_t at, uint8_t mask)
{
    if (at < bytes.size()) {
        bytes[at] ^= mask;
    }
    return bytes;
}

TEST(Image, PngKeepsEveryPixelAndAlphaByteInRowOrder)
{
    // Width and height differ, so a mix-up of the two cannot pass unnoticed.
    const auto px = alphaPattern(13, 7);
    const auto png = encodePng(px.data(), 13, 7);
    ASSERT_FALSE(png.empty());
    auto img = decodeImage(png, "pattern.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 13);
    EXPECT_EQ(img->height, 7);
    // Straight alpha: colour under alpha 0 and 1 survives, and alpha 1 stays 1, which the
    // touch button's transparency test depends on.
    EXPECT_EQ(img->rgba, px);
}

TEST(Image, SavePngWritesAReadableFile)
{
    test::TempDir dir;
    const auto px = alphaPattern(4, 4);
    ASSERT_TRUE(savePng(dir.file("shot.png"), px.data(), 4, 4));
    auto img = decodeImage(test::readBytes(dir.file("shot.png")), "shot.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->rgba, px);
    test::LogCapture log;
    // The folder does not exist, so writing must fail and the error must name the path.
    EXPECT_FALSE(savePng(dir.file("no/such/folder/shot.png"), px.data(), 4, 4));
    EXPECT_TRUE(log.hasError({"no/such/folder/shot.png"})) << log.dump();
}

TEST(Image, JpegDecodesToOpaqueRgba)
{
    auto img = decodeImage(kSmallJpeg, "small.jpg");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 8);
    ASSERT_EQ(img->height, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = &img->rgba[size_t(y * 8 + x) * 4];
            // JPEG is lossy, so colours may be off by up to 12. Green rises with x and blue with
            // y, from 30 to 100 over the eight rows, which shows the orientation. Alpha must be
            // exactly 255.
            EXPECT_NEAR(p[0], 200, 12);
            EXPECT_NEAR(p[1], 40 + 10 * x, 12);
            EXPECT_NEAR(p[2], 30 + 10 * y, 12);
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(Image, PicturesThatDoNotDecodeAreRejectedWithTheirReason)
{
    const auto png = encodePng(alphaPattern(16, 16).data(), 16, 16);
    // The cases below index byte 16 and cut 20 bytes off the end, so the file has to be clearly
    // longer than that.
    ASSERT_GT(png.size(), 40u);
    const auto damagedPng = flipped(png, png.size() / 2, 0xFF);
    const auto badHeaderPng = flipped(png, 16, 0x01); // width, under the header's checksum
    // The size limits are one below the real side, 15 for the 16 pixel PNG and 7 for the 8 pixel
    // JPEG, so they test the boundary itself.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int maxDimension;
        const char* reason;
    } cases[] = {
        {"empty", {}, kMaxImageDimension, "neither a PNG nor a JPEG"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, kMaxImageDimension, "neither a PNG nor a JPEG"},
        {"PNG signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8),
         kMaxImageDimension, "PNG header not readable"},
        {"PNG header damaged", badHeaderPng, kMaxImageDimension, "PNG header not readable"},
        {"PNG truncated", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size()) - 20),
         kMaxImageDimension, "PNG data damaged"},
        {"PNG data damaged", damagedPng, kMaxImageDimension, "PNG data damaged"},
        {"PNG too large", png, 15, "outside the limit of 15x15"},
        {"JPEG marker only", {0xFF, 0xD8, 0xFF}, kMaxImageDimension, "JPEG header not readable"},
        {"JPEG truncated",
         std::vector<uint8_t>(kSmallJpeg.begin(), kSmallJpeg.begin() + long(kSmallJpeg.size()) - 8),
         kMaxImageDimension, "JPEG data damaged"},
        {"JPEG too large", kSmallJpeg, 7, "outside the limit of 7x7"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        // The name ends in .png for the JPEG cases too; the reason must follow from the bytes.
        EXPECT_FALSE(decodeImage(c.bytes, "art/picture.png", c.maxDimension)) << c.name;
        EXPECT_TRUE(log.hasError({"art/picture.png", c.reason})) << c.name << "\n" << log.dump();
        if (std::string(c.name).starts_with("JPEG")) {
            // Read a row at a time: the same fault, found when the header or a row is read.
            test::LogCapture rowsLog;
            std::string reason;
            auto rows = openJpegRows(c.bytes, "art/photo.jpg", c.maxDimension);
            // A null reader is already the expected failure, and the check then stops before
            // reading rows. Otherwise a row or the finish has to fail.
            EXPECT_FALSE(rows && test::readAllRows(*rows, reason)) << c.name;
            EXPECT_TRUE(rowsLog.hasError({"art/photo.jpg", c.reason}) ||
                        reason.find(c.reason) != std::string::npos)
                << c.name << ": " << reason << "\n"
                << rowsLog.dump();
        }
    }
}

TEST(Image, AJpegReadByRowsGivesTheWholeDecode)
{
    const auto whole = decodeImage(kSmallJpeg, "small.jpg");
    ASSERT_TRUE(whole);
    auto rows = openJpegRows(kSmallJpeg, "small.jpg");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->width(), 8);
    EXPECT_EQ(rows->height(), 8);
    std::string reason;
    // The comparison includes alpha, so the row reader must deliver four bytes a pixel just as the
    // whole decode does.
    EXPECT_EQ(test::readAllRows(*rows, reason), whole->rgba) << reason;
    EXPECT_TRUE(rows->opaque());

    // Rows are read once, top first: one asked for out of turn ends the reading.
    auto skipping = openJpegRows(kSmallJpeg, "small.jpg");
    ASSERT_TRUE(skipping);
    // Row 0 comes in turn and works; asking for row 2 then skips row 1.
    EXPECT_NE(skipping->row(0), nullptr);
    EXPECT_EQ(skipping->row(2), nullptr);
    EXPECT_FALSE(skipping->finish(reason));
    EXPECT_NE(reason.find("out of order"), std::string::npos) << reason;

    // A PNG is read whole, and that is not an error.
    test::LogCapture log;
    // A null reader alone does not mean failure: here it comes with no log line, whereas a broken
    // JPEG gives a reason.
    EXPECT_FALSE(openJpegRows(encodePng(alphaPattern(4, 4).data(), 4, 4), "a.png"));
    EXPECT_TRUE(log.lines().empty()) << log.dump();
}

} // namespace
} // namespace pilo
