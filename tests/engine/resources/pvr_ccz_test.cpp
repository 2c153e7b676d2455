/*
 * Tests reading and writing of PVR textures packed in a CCZ container, a 16-byte header followed
 * by a zlib stream. Round trips check pixels, size and the premultiplied flag, both for the whole
 * read and for the row reader. The larger part is a table of damaged files, each made by editing a
 * good file or by packing a wrong header, and each paired with the reason it must be refused for.
 * Both readers go through the same table.
 */
#include "engine/resources/pvr_ccz.h"
#include "resource_test_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace pilo {
namespace {

// The i / 13 term shifts the sequence, which would otherwise repeat every 256 bytes, so misplaced
// blocks show up. Byte 13, for example, is 91 + 1 = 92.
std::vector<uint8_t> pattern(int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        px[i] = uint8_t(i * 7 + i / 13);
    }
    return px;
}

// Most significant byte first, the order of the CCZ length field: 180 becomes 0, 0, 0, 180.
void putBe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }
}

// Least significant byte first, the order of the PVR header fields: 52 becomes 52, 0, 0, 0.
void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
}

// The spans point into parts, which is a by-value parameter and so stays alive until the packing
// is done.
std::vector<uint8_t> wrap(std::vector<std::vector<uint8_t>> parts)
{
    std::vector<std::span<const uint8_t>> spans(parts.begin(), parts.end());
    return wrapInCcz(spans);
}

TEST(PvrCcz, PixelsAndFlagRoundTrip)
{
    for (bool premultiplied : {true, false}) {
        const auto px = pattern(37, 5);
        const auto file = writePvrCcz(37, 5, px, premultiplied);
        ASSERT_FALSE(file.empty());
        auto img = readPvrCcz(file, "t.pvr.ccz");
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, 37);
        EXPECT_EQ(img->height, 5);
        EXPECT_EQ(img->premultiplied, premultiplied);
        EXPECT_EQ(img->rgba, px);
    }
}

TEST(PvrCcz, MetadataIsSkipped)
{
    const auto px = pattern(3, 2);
    const std::vector<uint8_t> meta(10, 0xEE);
    // The header announces 10 bytes of metadata and they sit between it and the pixels. A reader
    // that ignored the count would begin the picture with 0xEE bytes.
    auto file = wrap({pvrHeader(3, 2, true, 10), meta, px});
    auto img = readPvrCcz(file, "meta.pvr.ccz");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->rgba, px);
}

// Every row in order, then the end of the stream; the rows as one picture, or nothing
// with the reason (logged when the header does not read, given back when a row fails).
std::optional<std::vector<uint8_t>> readByRows(std::vector<uint8_t> file, std::string& reason)
{
    // A null reader means the header was refused; the reason is then in the log and the string
    // stays untouched.
    auto rows = openPvrCczRows(std::move(file), "sheet.pvr.ccz");
    if (!rows) {
        return std::nullopt;
    }
    return test::readAllRows(*rows, reason);
}

TEST(PvrCcz, RowsComeAsTheWholeReadGivesThem)
{
    for (bool premultiplied : {true, false}) {
        const auto px = pattern(37, 5);
        // This reader serves only for the properties. The pixels are read below by a second one
        // over a freshly written file, because rows can be read only once.
        auto rows = openPvrCczRows(writePvrCcz(37, 5, px, premultiplied), "t.pvr.ccz");
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->width(), 37);
        EXPECT_EQ(rows->height(), 5);
        EXPECT_EQ(rows->premultiplied(), premultiplied);
        std::string reason;
        EXPECT_EQ(readByRows(writePvrCcz(37, 5, px, premultiplied), reason), px) << reason;
    }
    // Opaque only when every row was.
    const std::vector<uint8_t> opaque(size_t(6) * 3 * 4, 255);
    auto solid = openPvrCczRows(writePvrCcz(6, 3, opaque, false), "s.pvr.ccz");
    std::string reason;
    ASSERT_TRUE(solid);
    EXPECT_TRUE(solid->finish(reason)) << reason; // the rows it skipped are read too
    EXPECT_TRUE(solid->opaque());
    auto seeThrough = openPvrCczRows(writePvrCcz(37, 5, pattern(37, 5), false), "p.pvr.ccz");
    ASSERT_TRUE(seeThrough);
    EXPECT_TRUE(seeThrough->finish(reason)) << reason;
    // The first pixel's alpha is byte 3 of the pattern, 3 * 7 = 21, so the picture is not opaque.
    EXPECT_FALSE(seeThrough->opaque());

    auto skipping = openPvrCczRows(writePvrCcz(37, 5, pattern(37, 5), false), "p.pvr.ccz");
    ASSERT_TRUE(skipping);
    // Row 0 was never asked for, so row 1 is out of turn and finishing fails as well.
    EXPECT_EQ(skipping->row(1), nullptr);
    EXPECT_FALSE(skipping->finish(reason));
}

TEST(PvrCcz, WriterRefusesPixelsOfTheWrongSize)
{
    test::LogCapture log;
    // 4 x 3 pixels are 48 bytes where 4 x 4 needs 64.
    EXPECT_TRUE(writePvrCcz(4, 4, pattern(4, 3), true).empty());
    // No pixels is the matching amount for a width of 0, so here the size itself has to be
    // refused.
    EXPECT_TRUE(writePvrCcz(0, 4, {}, true).empty());
}

TEST(PvrCcz, DamagedFilesAreRejectedWithTheirReason)
{
    const auto px = pattern(8, 4);
    const auto good = writePvrCcz(8, 4, px, true);
    using Edit = std::function<std::vector<uint8_t>()>;
    // Edits the packed file, so it reaches the container header and the compressed stream. Bytes 4
    // to 7 hold compression type and version, 12 to 15 the unpacked length, and the zlib stream
    // starts at 16. The inner lambda copies f and the good file, since f is gone once this
    // returns, and every call starts again from an undamaged copy.
    const auto edited = [&](std::function<void(std::vector<uint8_t>&)> f) {
        return [f, good] {
            auto b = good;
            f(b);
            return b;
        };
    };
    // Edits the PVR header before packing, so the zlib stream and its checksum stay valid and only
    // the header check can object. The length is written afterwards, which lets a case state one
    // that agrees or disagrees with the header.
    const auto withHeader = [&](std::function<void(std::vector<uint8_t>&)> f, uint32_t length) {
        return [f, px, length] {
            auto h = pvrHeader(8, 4, true);
            f(h);
            auto b = wrap({h, px});
            putBe32(b, 12, length);
            return b;
        };
    };
    // A 52-byte PVR header and 8 x 4 x 4 = 128 bytes of pixels, 180 in all.
    const uint32_t rightLength = uint32_t(52 + px.size());
    const struct {
        const char* name;
        Edit make;
        const char* reason;
    } cases[] = {
        {"empty", [] { return std::vector<uint8_t>(); }, "bad magic"},
        {"short header", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 10); },
         "bad magic"},
        {"wrong magic", edited([](auto& b) { b[3] = '?'; }), "bad magic"},
        {"PNG bytes",
         [] {
             // These 18 bytes are more than the 16 of a CCZ header, so the magic must be what
             // fails, not the length.
             return std::vector<uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0,
                                         0,    0,   0,   0,   0,  0,  0,  0,  0};
         },
         "bad magic"},
        {"unknown compression", edited([](auto& b) { b[5] = 1; }), "unknown compression type 1"},
        {"future version", edited([](auto& b) { b[7] = 3; }), "unsupported CCZ version"},
        {"length larger than data", edited([&](auto& b) { putBe32(b, 12, rightLength + 4); }),
         "does not match"},
        {"length smaller than data", edited([&](auto& b) { putBe32(b, 12, rightLength - 4); }),
         "does not match"},
        {"absurd length", edited([](auto& b) { putBe32(b, 12, 0xFFFFFFF0u); }), "not plausible"},
        {"length below a header", edited([](auto& b) { putBe32(b, 12, 20); }), "not plausible"},
        {"zlib stream damaged", edited([](auto& b) { b[16] ^= 0xFF; }), "zlib error"},
        {"checksum damaged", edited([](auto& b) { b.back() ^= 0x55; }), "zlib error"},
        {"truncated", edited([](auto& b) { b.resize(b.size() - 9); }), "truncated"},
        {"no stream at all", edited([](auto& b) { b.resize(16); }), "truncated"},
        {"more pixels than the header",
         [&] {
             // The stream unpacks to 52 + 128 + 128 = 308 bytes, but the length is set to 180, as
             // if the second block were not there.
             auto b = wrap({pvrHeader(8, 4, true), px, px});
             putBe32(b, 12, rightLength);
             return b;
         },
         "more bytes than the header says"},
        {"fewer pixels than the header",
         [&] {
             // The length is left as packed, 172, so it fits the stream but not the 180 bytes that
             // 8 x 4 pixels need.
             return wrap({pvrHeader(8, 4, true), std::vector<uint8_t>(px.begin(), px.end() - 8)});
         },
         "does not match"},
        {"stream ends early",
         [&] {
             // The same 172 byte stream, now with 180 stated: the header checks pass and the
             // shortage appears only while unpacking, 8 bytes before the end.
             auto b = wrap({pvrHeader(8, 4, true), std::vector<uint8_t>(px.begin(), px.end() - 8)});
             putBe32(b, 12, rightLength);
             return b;
         },
         "ends 8 bytes early"},
        {"stream shorter than a header",
         [&] {
             // Just 20 bytes unpack, so the stream ends inside the 52-byte PVR header although the
             // stated length looks right.
             auto b = wrap({std::vector<uint8_t>(20, 0)});
             putBe32(b, 12, rightLength);
             return b;
         },
         "early"},
        {"PVR version 2", withHeader([](auto& h) { putLe32(h, 0, 52); }, rightLength),
         "not a version 3 PVR"},
        {"byte-swapped PVR", withHeader([](auto& h) { putLe32(h, 0, 0x50565203); }, rightLength),
         "not a version 3 PVR"},
        {"RGB565",
         withHeader(
             [](auto& h) {
                 // The pixel format takes two words, at offsets 8 and 12. In the second the bytes
                 // are the bits per channel: 5, 6, 5.
                 putLe32(h, 8, 0x00626772);
                 putLe32(h, 12, 0x00050605);
             },
             rightLength),
         "unsupported pixel format"},
        {"compressed format",
         withHeader(
             [](auto& h) {
                 // With the second word 0 the first is a format number instead of channel letters.
                 putLe32(h, 8, 7);
                 putLe32(h, 12, 0);
             },
             rightLength),
         "unsupported pixel format"},
        {"zero width", withHeader([](auto& h) { putLe32(h, 28, 0); }, rightLength),
         "outside the limit"},
        {"absurd size",
         withHeader(
             [](auto& h) {
                 // Width is at offset 28 and height at 24.
                 putLe32(h, 28, 100000);
                 putLe32(h, 24, 100000);
             },
             rightLength),
         "outside the limit"},
        {"size overflowing 32 bits",
         withHeader(
             [](auto& h) {
                 putLe32(h, 28, 8192);
                 putLe32(h, 24, 8192);
             },
             52),
         "does not match"},
        {"depth", withHeader([](auto& h) { putLe32(h, 32, 2); }, rightLength), "flat textures"},
        {"mip levels", withHeader([](auto& h) { putLe32(h, 44, 3); }, rightLength),
         "flat textures"},
        {"absurd metadata", withHeader([](auto& h) { putLe32(h, 48, 0x7FFFFFFF); }, rightLength),
         "metadata"},
        {"metadata beyond the data",
         withHeader([](auto& h) { putLe32(h, 48, 64); }, rightLength + 64), "early"},
    };
    // Each case builds its file twice, once for the whole read and once for the row reader, so
    // neither sees bytes the other has used.
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(readPvrCcz(c.make(), "sheet.pvr.ccz")) << c.name;
        EXPECT_TRUE(log.hasError({"sheet.pvr.ccz", c.reason})) << c.name << "\n" << log.dump();
        // A fault is to be reported once; a second line would mean that two checks both logged it.
        EXPECT_EQ(log.lines().size(), 1u) << c.name << "\n" << log.dump();

        // Read a row at a time, the same fault with the same reason.
        test::LogCapture rowsLog;
        std::string reason;
        EXPECT_FALSE(readByRows(c.make(), reason)) << c.name;
        // Faults in the headers show up in the log when the reader is opened, those in the stream
        // come back as the reason of a failed read, so either place counts.
        EXPECT_TRUE(rowsLog.hasError({"sheet.pvr.ccz", c.reason}) ||
                    reason.find(c.reason) != std::string::npos)
            << c.name << ": " << reason << "\n"
            << rowsLog.dump();
    }
}

} // namespace
} // namespace pilo
