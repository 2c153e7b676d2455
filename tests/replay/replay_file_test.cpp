/*
 * Checks that a replay survives being turned into bytes and back, that it is written to disk and
 * replaced there, and that files of older format versions still decode. The tests start from one
 * valid replay, change a field or a byte, and compare the decoded result or the error text. The
 * bytes end in a checksum: a field changed before encoding gets a matching one, while a byte
 * changed afterwards needs it recomputed to reach the later checks. Several helpers count byte
 * offsets by hand, so they must follow any change of the layout.
 */
#include "replay/replay_file.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

namespace pilo::replay {
namespace {

// The events stand in tick order (3, 3, 3, 70000, 70000, 89999, 89999) because a tick is stored as
// its gap from the event before, and the last one lies just under endTick 90000. The soft-drop
// step of 500 is still accepted, while a test below has 501 refused.
Replay sample()
{
    Replay r;
    r.header.programVersion = "0.1.0";
    r.header.actionMode = true;
    r.header.stage = 17;
    r.header.entry = kEntryFade | kEntryInsideTick;
    r.header.seed = 0x0123456789abcdefULL;
    r.header.joystickType = 0;
    r.header.gestureOn = false;
    r.header.windowWidth = 320;
    r.header.windowHeight = 480;
    r.header.endTick = 90000;
    r.header.digest = 0xfedcba9876543210ULL;
    r.header.score = 1234;
    r.header.lines = 10;
    r.header.level = 1;
    r.header.keys = {"a", "d", "s", "k", "w", "tab", "9"};
    r.header.repeatDelayMs = 1000;
    r.header.repeatIntervalMs = 10;
    r.header.softDropMs = 500;
    r.header.touchButtonsHidden = true;
    Event key;
    key.tick = 3;
    key.kind = Event::Kind::KeyDown;
    key.key = uint8_t(gameKeyIndex("shift"));
    Event up = key;
    up.kind = Event::Kind::KeyUp;
    Event touch;
    touch.tick = 70000; // a long gap in the varint
    touch.kind = Event::Kind::Touch;
    touch.phase = 1;
    touch.touchId = 65537; // a finger's id, as the desktop numbers them
    // A coordinate is stored as the four raw bytes of a float, so 123.456 comes back bit for bit
    // and the round trip can compare with plain equality.
    touch.x = 123.456f;
    touch.y = -0.25f;
    Event op;
    op.tick = 70000;
    op.kind = Event::Kind::Op;
    op.op = Event::Op::Hold;
    Event away;
    away.tick = 89999;
    away.kind = Event::Kind::Background;
    Event back = away;
    back.kind = Event::Kind::Foreground;
    Event pad = key;
    pad.key = uint8_t(gameKeyIndex("pad_down")); // the last of the keys
    r.events = {key, up, pad, touch, op, away, back};
    return r;
}

TEST(ReplayFile, EveryFieldAndEventKindSurvivesTheRoundTrip)
{
    const Replay r = sample();
    std::string error;
    const auto back = decode(encode(r), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);
}

TEST(ReplayFile, WritesThroughATemporaryFileAndReadsBack)
{
    // The process id keeps two runs of the suite at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("pilo-replay-file-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.pilorep").string();
    std::string error;
    ASSERT_TRUE(writeFile(path, sample(), error)) << error;
    Replay second = sample();
    second.header.score = 99;
    // The second write goes to the path that already exists. Reading back 99 and not the sample's
    // 1234 shows that the old file was replaced.
    ASSERT_TRUE(writeFile(path, second, error)) << error;
    const auto back = readFile(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->header.score, 99);
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    // The parent folder does not exist, so the write must report failure through its result.
    EXPECT_FALSE(writeFile((dir / "missing" / "b.pilorep").string(), sample(), error));
    std::filesystem::remove_all(dir);
}

// Overwrites four bytes in place, lowest first: 0x01020304 becomes 04 03 02 01. All four must
// already exist in the vector.
void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
}

void appendU32(std::vector<uint8_t>& b, uint32_t v)
{
    b.resize(b.size() + 4);
    putU32(b, b.size() - 4, v);
}

// A file whose checksum is right but whose event block is `raw`, claiming `count`.
std::vector<uint8_t> withEvents(const std::vector<uint8_t>& raw, uint32_t count)
{
    // The header stays valid and keeps endTick 90000, the limit that the event ticks in `raw` are
    // measured against.
    Replay empty = sample();
    empty.events.clear();
    std::vector<uint8_t> bytes = encode(empty);
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    packed.resize(size);
    // Packing nothing gives the length of the empty event block that encode wrote, which is needed
    // to find where that block begins.
    uLongf emptySize = compressBound(0);
    std::vector<uint8_t> emptyPacked(emptySize);
    compress2(emptyPacked.data(), &emptySize, nullptr, 0, 9);
    // Cuts the tail off, counted from the end: 4 bytes of checksum, 12 for the event count and the
    // two sizes, then the packed empty block. What stays is the header alone.
    bytes.resize(bytes.size() - 4 - 12 - emptySize);
    appendU32(bytes, count);
    appendU32(bytes, uint32_t(raw.size()));
    appendU32(bytes, uint32_t(packed.size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    // The checksum covers every byte before it, so it has to be appended last.
    appendU32(bytes, uint32_t(crc32(0, bytes.data(), uInt(bytes.size()))));
    return bytes;
}

// Works on a copy, so the caller's bytes stay as they were. The last four bytes are left out of
// the sum, because they are where it is stored.
std::vector<uint8_t> resealed(std::vector<uint8_t> b)
{
    putU32(b, b.size() - 4, uint32_t(crc32(0, b.data(), uInt(b.size() - 4))));
    return b;
}

TEST(ReplayFile, RefusesDamagedAndUnknownFilesWithOneLine)
{
    const std::vector<uint8_t> good = encode(sample());
    auto flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    auto version = good;
    // The checksum is left stale here on purpose: the expected message names the version, so the
    // version has to be looked at before the checksum.
    version[4] = 4;
    auto truncated = good;
    // With nine bytes gone, the last four that remain are ordinary data read as the checksum,
    // which no longer fits.
    truncated.resize(good.size() - 9);
    auto badStage = good; // stage byte of an action replay: 0 is no stage
    // Skips the 4-byte frame, the 2-byte version, the length byte, the text and the mode byte. For
    // "0.1.0" that is 4 + 2 + 1 + 5 + 1 = 13.
    badStage[4 + 2 + 1 + good[6] + 1] = 0;
    float nan = std::nanf("");
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    // One whole touch event: tick gap 0, kind 2, phase 0, id 0, then x as the bits of NaN, lowest
    // byte first, and y as 0.
    const std::vector<uint8_t> nanTouch{0,
                                        2,
                                        0,
                                        0,
                                        uint8_t(nanBits),
                                        uint8_t(nanBits >> 8),
                                        uint8_t(nanBits >> 16),
                                        uint8_t(nanBits >> 24),
                                        0,
                                        0,
                                        0,
                                        0};
    // Raw events open with the tick gap, seven bits to a byte, and then the kind. 0x80 0x80 0x80
    // 0x01 is therefore 1 << 21 = 2097152, past the end at 90000, and the overlong tick has 35
    // bits set, more than a 32-bit tick can hold.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a replay"},
        {"another file", {'P', 'K', 3, 4, 0, 0, 0, 0}, "not a replay"},
        {"unknown version", version, "version 4 is not known"},
        {"one bit changed", flipped, "checksum"},
        {"cut short", truncated, "checksum"},
        {"header out of range", resealed(badStage), "out of range"},
        {"unknown event kind", withEvents({0, 9}, 1), "unknown event kind"},
        {"unknown key", withEvents({0, 0, 55}, 1), "unknown key"},
        {"unknown move", withEvents({0, 3, 9}, 1), "unknown move"},
        {"unknown touch phase", withEvents({0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1), "phase"},
        {"touch at no number", withEvents(nanTouch, 1), "not a number"},
        {"fewer events than counted", withEvents({0, 4}, 2), "sizes"},
        {"bytes after the events", withEvents({0, 4, 0, 4, 7}, 2), "after the last event"},
        {"event after the end", withEvents({0x80, 0x80, 0x80, 0x01, 4}, 1), "after the end"},
        {"overlong tick", withEvents({0xff, 0xff, 0xff, 0xff, 0x7f, 4}, 1), "end early"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decode(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

TEST(ReplayFile, StartsKeysAndHandlingThatNoPlayerCouldSetAreRefused)
{
    // The header is changed before encoding, so the checksum is right and only the range checks
    // can refuse the file.
    const struct {
        const char* name;
        void (*change)(Header&);
    } cases[] = {
        // The rules add to these: a start at the top of an int would overflow.
        {"start score at the top", [](Header& h) { h.startScore = INT32_MAX; }},
        {"start lines at the top", [](Header& h) { h.startLines = INT32_MAX; }},
        {"start score below 0", [](Header& h) { h.startScore = -1; }},
        {"start lines below 0", [](Header& h) { h.startLines = INT32_MIN; }},
        {"a key no action takes", [](Header& h) { h.keys[0] = "pad_a"; }},
        {"two actions on one key", [](Header& h) { h.keys[1] = h.keys[0]; }},
        {"repeat delay too short", [](Header& h) { h.repeatDelayMs = 9; }},
        {"repeat interval too long", [](Header& h) { h.repeatIntervalMs = 1001; }},
        {"soft-drop step too long", [](Header& h) { h.softDropMs = 501; }},
    };
    for (const auto& c : cases) {
        Replay r = sample();
        c.change(r.header);
        std::string error;
        EXPECT_FALSE(decode(encode(r), error)) << c.name;
        EXPECT_NE(error.find("out of range"), std::string::npos) << c.name << ": " << error;
    }
}

// Where the keys and handling start: after the frame, program version, mode, seed,
// start, switches and window size.
size_t handlingAt(const std::vector<uint8_t>& b)
{
    // With the sample's five-character version this is 4 + 2 + 1 + 5 + 3 + 8 + 14 + 3 + 8 = 48.
    // b[6] is the length of the version text, the one part here that varies in size.
    return 4 + 2 + 1 + b[6] + 3 + 8 + 14 + 3 + 8;
}

// A version 1 file, as the program wrote it before keys and handling were recorded:
// the same bytes without those 13 and the hidden-buttons byte, with the version set to 1.
std::vector<uint8_t> asVersion1(const Replay& r)
{
    std::vector<uint8_t> b = encode(r);
    b[4] = 1;
    const size_t handling = handlingAt(b);
    // Erasing comes before resealing, since the checksum has to cover the shortened bytes.
    b.erase(b.begin() + long(handling), b.begin() + long(handling + 14));
    return resealed(b);
}

// A version 2 file: keys and handling, but no hidden-buttons byte after them.
std::vector<uint8_t> asVersion2(const Replay& r)
{
    std::vector<uint8_t> b = encode(r);
    b[4] = 2;
    // The flag sits directly behind the 13 bytes of keys and handling, at 48 + 13 = 61 for the
    // sample.
    const size_t hidden = handlingAt(b) + 13;
    b.erase(b.begin() + long(hidden));
    return resealed(b);
}

TEST(ReplayFile, AVersion2FilePlaysWithTheButtonsShown)
{
    const Replay r = sample();
    std::string error;
    const auto back = decode(asVersion2(r), error);
    ASSERT_TRUE(back) << error;
    Replay expected = r;
    // The sample has the buttons hidden, so this shows that the reader fills in a value for the
    // byte the file lacks.
    expected.header.touchButtonsHidden = false;
    EXPECT_EQ(*back, expected);

    // In version 3 the byte is a flag: anything but 0 or 1 is no file of ours.
    std::vector<uint8_t> b = encode(r);
    b[handlingAt(b) + 13] = 2;
    EXPECT_FALSE(decode(resealed(b), error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST(ReplayFile, AVersion1FileDecodesWithTheDefaultKeysAndHandling)
{
    Replay r = sample();
    r.events.resize(2); // shift down and up: keys version 1 knew
    std::string error;
    const auto back = decode(asVersion1(r), error);
    ASSERT_TRUE(back) << error;
    Replay expected = r;
    // Expects what the default settings would have recorded, not the sample's own keys and delays,
    // which were cut out of the file.
    recordHandling(DesktopSettings{}, expected.header);
    EXPECT_EQ(*back, expected);

    // Version 1 had 13 keys: a later key's index means nothing there.
    r.events[0].key = uint8_t(gameKeyIndex("k"));
    EXPECT_FALSE(decode(asVersion1(r), error));
    EXPECT_NE(error.find("unknown key"), std::string::npos) << error;
}

TEST(ReplayFile, AnHourOfAutoplayMovesStaysSmall)
{
    Replay r = sample();
    r.events.clear();
    // An hour at 60 ticks a second is 216000 ticks. One move every 6 ticks makes 36000 events, so
    // the limit of 204800 bytes leaves under 6 bytes for each.
    r.header.endTick = 60 * 60 * 60;
    for (uint32_t t = 0; t < r.header.endTick; t += 6) {
        Event e;
        e.tick = t;
        e.kind = Event::Kind::Op;
        e.op = Event::Op(t / 6 % 5);
        r.events.push_back(e);
    }
    EXPECT_LT(encode(r).size(), 200u * 1024);
}

TEST(ReplayFile, AProgramVersionCannotCarryControlCharacters)
{
    Replay r = sample();
    // Holds an escape and a bell character, the two ends of a sequence that sets a terminal's
    // title. Each comes back as a question mark and the printable text between them stays.
    r.header.programVersion = "1.0\x1b]0;owned\x07";
    std::string error;
    const auto back = decode(encode(r), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->header.programVersion, "1.0?]0;owned?");
}

TEST(ReplayFile, KeyNamesAreTheGameKeys)
{
    EXPECT_EQ(gameKeyIndex("left"), 0);
    EXPECT_EQ(gameKeyIndex("shift"), 12); // version 1's indices keep their meaning
    for (const std::string& key : bindableKeyNames()) {
        EXPECT_GE(gameKeyIndex(key), 0) << key;
    }
    EXPECT_EQ(std::string(gameKeyNames()[size_t(gameKeyIndex("backspace"))]), "backspace");
    EXPECT_EQ(gameKeyIndex("f3"), -1); // the overlay is the viewer's, not the game's
}

} // namespace
} // namespace pilo::replay
