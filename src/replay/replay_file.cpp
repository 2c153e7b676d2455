/*
 * Packs a recorded game into bytes and back, and moves those bytes to and from disk. encode writes
 * the header, the three event block sizes, the zlib-packed events and last a CRC over all that
 * came before. decode goes the other way: readHeader checks magic, version and checksum before it
 * reads the other fields, then the sizes are compared, the block is unpacked and decodeEvents
 * walks it. Writer and Reader agree on the byte layout, so a change to one side needs its match on
 * the other. Failures to read or write come back as an empty result or false, with the reason in
 * error.
 */
#include "replay/replay_file.h"

#include "replay/float_bits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <zlib.h>

namespace pilo::replay {
namespace {

constexpr std::array<char, 4> kMagic{'P', 'I', 'L', 'R'};
constexpr uint32_t kMaxEvents = 20'000'000;
constexpr uint32_t kMaxRawBytes = 256u << 20;
constexpr size_t kMaxFileBytes = 64u << 20;
// A game's score and lines only grow from where they start; this leaves more room above
// than any game could add, so the rules' sums stay within an int.
constexpr int32_t kMaxStartCount = 1'000'000'000;

// A key's position here is the number stored in replay files, both for events and for the bound
// keys in the header. New names go at the end; moving or removing one would change what existing
// recordings mean.
constexpr std::array<const char*, 55> kKeys{
    // Version 1 knew these 13.
    "left", "right", "up", "down", "space", "return", "escape", "backspace", "x", "z", "c", "p",
    "shift",
    // Every other key a player may bind, and the game pad.
    "tab", "a", "b", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "q", "r", "s", "t",
    "u", "v", "w", "y", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "pad_a", "pad_b", "pad_x",
    "pad_y", "pad_start", "pad_left", "pad_right", "pad_up", "pad_down"};
// Version 1 events may use only this first part of the table; decode passes the limit on to
// decodeEvents.
constexpr size_t kVersion1Keys = 13;

// Appends values to `out` with the low byte first, by shifts, so the result is the same on any
// machine: the 16-bit value 0x1234 becomes 34 12.
class Writer {
public:
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v)
    {
        for (int i = 0; i < 2; ++i) {
            u8(uint8_t(v >> (8 * i)));
        }
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            u8(uint8_t(v >> (8 * i)));
        }
    }
    void u64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            u8(uint8_t(v >> (8 * i)));
        }
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float v) { u32(floatBits(v)); }
    // Seven bits to a byte, lowest first, with the top bit set while more bytes follow. 300
    // becomes AC 02: the low seven bits 2C with the top bit added, then 300 >> 7 = 2. Small
    // numbers such as tick differences therefore take one byte.
    void varint(uint32_t v)
    {
        while (v >= 0x80) {
            u8(uint8_t(v | 0x80));
            v >>= 7;
        }
        u8(uint8_t(v));
    }
    // The length has a single byte, so text longer than 255 bytes is cut there; the same limit
    // applies to the length and to the copy, or the fields after it would shift.
    void text(const std::string& s)
    {
        u8(uint8_t(std::min<size_t>(s.size(), 255)));
        out.insert(out.end(), s.begin(), s.begin() + std::min<size_t>(s.size(), 255));
    }
    void bytes(std::span<const uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }
    std::vector<uint8_t> out;
};

// Every read is bounds-checked; a short read sets `bad` and returns zero.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : data(b) {}
    // Once `bad` is set no later read succeeds, so a caller may read a whole run of fields and
    // test the flag once at the end.
    bool take(size_t n)
    {
        if (bad || data.size() - pos < n) {
            bad = true;
            return false;
        }
        return true;
    }
    uint8_t u8()
    {
        if (!take(1)) {
            return 0;
        }
        return data[pos++];
    }
    uint16_t u16()
    {
        uint16_t v = 0;
        for (int i = 0; i < 2; ++i) {
            v = uint16_t(v | uint16_t(u8()) << (8 * i));
        }
        return v;
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= uint32_t(u8()) << (8 * i);
        }
        return v;
    }
    uint64_t u64()
    {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            v |= uint64_t(u8()) << (8 * i);
        }
        return v;
    }
    int32_t i32() { return int32_t(u32()); }
    float f32() { return floatFromBits(u32()); }
    uint32_t varint()
    {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const uint8_t b = u8();
            // The fifth byte supplies bits 28 to 31, so only its low four bits fit into 32.
            // Anything above them, the mark for a sixth byte included, makes the number invalid.
            if (shift == 28 && (b & 0xf0)) {
                bad = true;
                return 0;
            }
            v |= uint32_t(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                return v;
            }
        }
        bad = true;
        return 0;
    }
    std::string text()
    {
        const size_t n = u8();
        if (!take(n)) {
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data.data() + pos), n);
        pos += n;
        return s;
    }
    std::span<const uint8_t> data;
    size_t pos = 0;
    bool bad = false;
};

// Ticks are stored as the difference from the event before: 100, 100, 130 becomes 100, 0, 30.
// Events must be in tick order, since a step back would wrap to a huge difference that
// decodeEvents refuses as an overflow.
std::vector<uint8_t> encodeEvents(const std::vector<Event>& events)
{
    Writer w;
    uint32_t last = 0;
    for (const Event& e : events) {
        w.varint(e.tick - last);
        last = e.tick;
        w.u8(uint8_t(e.kind));
        switch (e.kind) {
        case Event::Kind::KeyDown:
        case Event::Kind::KeyUp:
            w.u8(e.key);
            break;
        case Event::Kind::Touch:
            w.u8(e.phase);
            w.varint(e.touchId);
            w.f32(e.x);
            w.f32(e.y);
            break;
        case Event::Kind::Op:
            w.u8(uint8_t(e.op));
            break;
        case Event::Kind::Background:
        case Event::Kind::Foreground:
            break;
        }
    }
    return std::move(w.out);
}

bool decodeEvents(std::span<const uint8_t> raw, uint32_t count, size_t keyCount,
                  std::vector<Event>& out, std::string& error)
{
    Reader r(raw);
    out.reserve(count);
    // Wider than the stored ticks, so a sum beyond 32 bits is noticed instead of wrapping round to
    // an early tick.
    uint64_t tick = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Event e;
        tick += r.varint();
        if (tick > UINT32_MAX) {
            error = "event ticks overflow";
            return false;
        }
        e.tick = uint32_t(tick);
        const uint8_t kind = r.u8();
        // Checked before the cast, and it relies on Foreground being the last Kind. A kind added
        // after it has to move this limit, and the switches here and in encodeEvents need a case
        // for its fields.
        if (kind > uint8_t(Event::Kind::Foreground)) {
            error = "unknown event kind " + std::to_string(kind);
            return false;
        }
        e.kind = Event::Kind(kind);
        switch (e.kind) {
        case Event::Kind::KeyDown:
        case Event::Kind::KeyUp:
            e.key = r.u8();
            // keyCount depends on the file's version, so a version 1 file cannot name a key from
            // the later part of the table.
            if (e.key >= keyCount) {
                error = "unknown key " + std::to_string(e.key);
                return false;
            }
            break;
        case Event::Kind::Touch: {
            e.phase = r.u8();
            e.touchId = r.varint();
            if (e.phase > 3) {
                error = "unknown touch phase " + std::to_string(e.phase);
                return false;
            }
            e.x = r.f32();
            e.y = r.f32();
            // Any 32 bits can be read as a float, so infinities and NaN have to be turned away
            // here before they reach the game as a position.
            if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
                error = "touch point is not a number";
                return false;
            }
            break;
        }
        case Event::Kind::Op:
            e.op = Event::Op(r.u8());
            if (uint8_t(e.op) > uint8_t(Event::Op::HardDrop)) {
                error = "unknown move " + std::to_string(int(e.op));
                return false;
            }
            break;
        case Event::Kind::Background:
        case Event::Kind::Foreground:
            break;
        }
        // One test covers every read of this event, an overlong varint included, and it comes
        // before the event is added to the list.
        if (r.bad) {
            error = "events end early";
            return false;
        }
        out.push_back(e);
    }
    // The count and the bytes must agree exactly; leftover bytes mean that one of them is wrong.
    if (r.pos != raw.size()) {
        error = "bytes after the last event";
        return false;
    }
    return true;
}

// The order and width of these fields are the file format. readHeader reads them in the same
// order, and a change here needs a new format version with a branch for it there.
void writeHeader(Writer& w, const Header& h)
{
    const std::string_view magic(kMagic.data(), kMagic.size());
    for (char c : magic) {
        w.u8(uint8_t(c));
    }
    w.u16(kFormatVersion);
    w.text(h.programVersion);
    w.u8(h.actionMode ? 1 : 0);
    w.u8(h.stage);
    w.u8(h.entry);
    w.u64(h.seed);
    w.i32(h.startLevel);
    w.i32(h.startScore);
    w.i32(h.startLines);
    w.u8(h.startBlockType);
    w.u8(h.startFlags);
    w.u8(h.joystickType);
    w.u8(h.forecastOn ? 1 : 0);
    w.u8(h.gestureOn ? 1 : 0);
    w.f32(h.windowWidth);
    w.f32(h.windowHeight);
    for (const std::string& key : h.keys) {
        // gameKeyIndex gives -1 for a name not in the table; the max keeps that from being stored
        // as 255.
        w.u8(uint8_t(std::max(gameKeyIndex(key), 0)));
    }
    // Clamped because a plain cast would wrap: 70000 is stored as 65535, not as 4464.
    w.u16(uint16_t(std::clamp(h.repeatDelayMs, 0, 0xffff)));
    w.u16(uint16_t(std::clamp(h.repeatIntervalMs, 0, 0xffff)));
    w.u16(uint16_t(std::clamp(h.softDropMs, 0, 0xffff)));
    w.u8(h.touchButtonsHidden ? 1 : 0);
    w.u32(h.endTick);
    w.u64(h.digest);
    w.i32(h.score);
    w.i32(h.lines);
    w.i32(h.level);
}

bool isBindable(const std::string& key)
{
    const auto& names = bindableKeyNames();
    return std::find(names.begin(), names.end(), key) != names.end();
}

// Keys that are not bindable, two actions on one key or handling out of its range.
bool handlingInRange(const Header& h)
{
    // True only when none of these is found. Each key is compared with the ones after it, which
    // covers every pair once.
    for (size_t a = 0; a < h.keys.size(); ++a) {
        if (!isBindable(h.keys[a]) ||
            std::find(h.keys.begin() + long(a) + 1, h.keys.end(), h.keys[a]) != h.keys.end()) {
            return false;
        }
    }
    using S = DesktopSettings;
    auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    return within(h.repeatDelayMs, S::kMinRepeatMs, S::kMaxRepeatMs) &&
           within(h.repeatIntervalMs, S::kMinRepeatMs, S::kMaxRepeatMs) &&
           within(h.softDropMs, S::kMinSoftDropMs, S::kMaxSoftDropMs);
}

// Checks the frame (magic, version, checksum) and reads the header; `r` is left at
// the event block and `version` holds the file's format version.
std::optional<Header> readHeader(Reader& r, uint16_t& version, std::string& error)
{
    // Keeps the full span, because r.data is shortened further down while the checksum needs all
    // the bytes.
    const auto bytes = r.data;
    if (bytes.size() > kMaxFileBytes) {
        error = "too large for a replay";
        return std::nullopt;
    }
    // The two extra bytes are the version, which is read straight after the magic.
    if (bytes.size() < kMagic.size() + 2 ||
        std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    r.pos = kMagic.size();
    version = r.u16();
    // Comes before the checksum test, so a file in an unknown version is reported as such and not
    // as damaged.
    if (version < kOldestFormatVersion || version > kFormatVersion) {
        error = "replay format version " + std::to_string(version) + " is not known (this " +
                "program reads versions " + std::to_string(kOldestFormatVersion) + " to " +
                std::to_string(kFormatVersion) + ")";
        return std::nullopt;
    }
    if (bytes.size() < 4) {
        error = "damaged replay (too short)";
        return std::nullopt;
    }
    const size_t body = bytes.size() - 4;
    // The checksum is the last four bytes, low byte first as Writer::u32 puts them, and covers
    // everything in front of it.
    const uint32_t stored = uint32_t(bytes[body]) | uint32_t(bytes[body + 1]) << 8 |
                            uint32_t(bytes[body + 2]) << 16 | uint32_t(bytes[body + 3]) << 24;
    if (uint32_t(crc32(0, bytes.data(), uInt(body))) != stored) {
        error = "damaged replay (checksum does not match)";
        return std::nullopt;
    }
    // Leaves the checksum out of what can be read. decode relies on this when it requires the
    // packed events to fill the rest of the data exactly.
    r.data = bytes.first(body);
    Header h;
    h.programVersion = r.text();
    // It is printed in messages: nothing that could steer a terminal.
    for (char& c : h.programVersion) {
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    // The raw byte is kept for the range check below: a 2 would otherwise pass as a game that is
    // not in action mode. `hidden` is kept for the same reason.
    const uint8_t mode = r.u8();
    h.actionMode = mode == 1;
    h.stage = r.u8();
    h.entry = r.u8();
    h.seed = r.u64();
    h.startLevel = r.i32();
    h.startScore = r.i32();
    h.startLines = r.i32();
    h.startBlockType = r.u8();
    h.startFlags = r.u8();
    h.joystickType = r.u8();
    h.forecastOn = r.u8() != 0;
    h.gestureOn = r.u8() != 0;
    h.windowWidth = r.f32();
    h.windowHeight = r.f32();
    // Version 1 files hold no handling and version 2 files no hidden-buttons flag. Those fields
    // keep the defaults of Header, and the default handling goes through handlingInRange like any
    // other.
    if (version >= 2) {
        for (std::string& key : h.keys) {
            const uint8_t index = r.u8();
            key = index < kKeys.size() ? kKeys[index] : "";
        }
        h.repeatDelayMs = r.u16();
        h.repeatIntervalMs = r.u16();
        h.softDropMs = r.u16();
    }
    uint8_t hidden = 0;
    if (version >= 3) {
        hidden = r.u8();
        h.touchButtonsHidden = hidden == 1;
    }
    h.endTick = r.u32();
    h.digest = r.u64();
    h.score = r.i32();
    h.lines = r.i32();
    h.level = r.i32();
    if (r.bad) {
        error = "damaged replay (header ends early)";
        return std::nullopt;
    }
    // The stage number matters only in action mode. The window sizes are tested as "not within"
    // because every comparison with NaN is false: a NaN width fails here, while a test for below 1
    // or above 8192 would let it through.
    if (mode > 1 || (h.actionMode && (h.stage < 1 || h.stage > 80)) || h.startLevel < 1 ||
        h.startLevel > 1000 || h.startScore < 0 || h.startScore > kMaxStartCount ||
        h.startLines < 0 || h.startLines > kMaxStartCount || h.joystickType > 1 || h.entry > 3 ||
        h.startBlockType > 8 || h.startFlags > 7 || hidden > 1 ||
        !(h.windowWidth >= 1 && h.windowWidth <= 8192) ||
        !(h.windowHeight >= 1 && h.windowHeight <= 8192) || !handlingInRange(h)) {
        error = "damaged replay (header values out of range)";
        return std::nullopt;
    }
    return h;
}

} // namespace

// Mirrors recordHandling: a setting added to one belongs in the other, and in writeHeader and
// readHeader, or a replay would run with handling that differs from the recorded game.
void applyHandling(const Header& header, DesktopSettings& settings)
{
    settings.keys = header.keys;
    settings.repeatDelayMs = header.repeatDelayMs;
    settings.repeatIntervalMs = header.repeatIntervalMs;
    settings.softDropMs = header.softDropMs;
    settings.hideTouchButtons = header.touchButtonsHidden;
}

void recordHandling(const DesktopSettings& settings, Header& header)
{
    header.keys = settings.keys;
    header.repeatDelayMs = settings.repeatDelayMs;
    header.repeatIntervalMs = settings.repeatIntervalMs;
    header.softDropMs = settings.softDropMs;
    header.touchButtonsHidden = settings.hideTouchButtons;
}

std::span<const char* const> gameKeyNames()
{
    return kKeys;
}

// The result is also the number stored in files; -1 means the name is not in the table.
int gameKeyIndex(const std::string& name)
{
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (name == kKeys[i]) {
            return int(i);
        }
    }
    return -1;
}

std::vector<uint8_t> encode(const Replay& replay)
{
    Writer w;
    writeHeader(w, replay.header);
    const std::vector<uint8_t> raw = encodeEvents(replay.events);
    // compressBound gives the largest size the packed events can take. compress2 gets it as the
    // room available and replaces it with the size used, hence the resize afterwards.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    w.u32(uint32_t(replay.events.size()));
    w.u32(uint32_t(raw.size()));
    w.u32(uint32_t(packed.size()));
    w.bytes(packed);
    // Must stay the last write. The checksum is worked out before its own four bytes are appended,
    // so it covers the header, the sizes and the packed events.
    w.u32(uint32_t(crc32(0, w.out.data(), uInt(w.out.size()))));
    return std::move(w.out);
}

// Spares the caller unpacking the events, but still needs the bytes of the whole file, because the
// checksum runs over all of them.
std::optional<Header> decodeHeader(std::span<const uint8_t> bytes, std::string& error)
{
    Reader r(bytes);
    uint16_t version = 0;
    return readHeader(r, version, error);
}

std::optional<Replay> decode(std::span<const uint8_t> bytes, std::string& error)
{
    Reader r(bytes);
    uint16_t version = 0;
    auto header = readHeader(r, version, error);
    if (!header) {
        return std::nullopt;
    }
    const uint32_t count = r.u32();
    const uint32_t rawSize = r.u32();
    const uint32_t packedSize = r.u32();
    // zlib packs at most about 1032 to 1, so a small file cannot ask for a large buffer.
    if (r.bad || count > kMaxEvents || rawSize > kMaxRawBytes || rawSize < count * 2ull ||
        packedSize != r.data.size() - r.pos || rawSize > uint64_t(packedSize) * 1032 + 64) {
        error = "damaged replay (event block sizes do not add up)";
        return std::nullopt;
    }
    std::vector<uint8_t> raw(rawSize);
    uLongf got = rawSize;
    // `got` goes in as the room available and comes back as the bytes produced, so a block that
    // unpacks to less than the header promised is refused too.
    if (uncompress(raw.data(), &got, r.data.data() + r.pos, packedSize) != Z_OK || got != rawSize) {
        error = "damaged replay (events do not unpack)";
        return std::nullopt;
    }
    Replay replay;
    replay.header = std::move(*header);
    std::string why;
    const size_t keyCount = version == 1 ? kVersion1Keys : kKeys.size();
    if (!decodeEvents(raw, count, keyCount, replay.events, why)) {
        error = "damaged replay (" + why + ")";
        return std::nullopt;
    }
    // Decoded ticks never go down, since each adds a difference of zero or more, so checking the
    // last event covers them all.
    if (!replay.events.empty() && replay.events.back().tick > replay.header.endTick) {
        error = "damaged replay (an event after the end)";
        return std::nullopt;
    }
    return replay;
}

bool writeFile(const std::string& path, const Replay& replay, std::string& error)
{
    namespace fs = std::filesystem;
    const std::vector<uint8_t> bytes = encode(replay);
    // Written beside the target and then renamed over it, so a failed write leaves an existing
    // replay as it was. The process id keeps two running programs from sharing a temporary file.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temp;
        return false;
    }
    // The order counts: fflush hands the buffered bytes to the system, and only then can fsync
    // push them to the disk. The rename below must not come before that.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                         std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    // Kept out of the chain above so that the file is closed even when a write failed; an error on
    // closing counts as a failed write.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(temp, ec);
        error = "cannot write " + temp;
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        // This overwrites `ec`, so the rename's own error is gone by the time the message is set.
        fs::remove(temp, ec);
        error = "cannot put the replay in place at " + path;
        return false;
    }
    return true;
}

std::optional<Replay> readFile(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg gives -1 when the position cannot be found, so the sign is tested before the cast to
    // size_t. The limit is applied before any memory is taken for the file.
    if (size < 0 || size_t(size) > kMaxFileBytes) {
        error = "too large for a replay";
        return std::nullopt;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A read that ends short sets the stream's fail state, so a file that shrank after it was
    // measured is caught here.
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return decode(bytes, error);
}

} // namespace pilo::replay
