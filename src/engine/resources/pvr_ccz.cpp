/*
 * Reads and writes RGBA textures held in a compressed container. Both reading paths first check
 * the container header, then inflate and check the texture header through one shared routine,
 * which leaves the zlib stream at the first pixel. From there one path inflates the whole picture
 * at once, while the other hands out rows on demand from bytes it owns. Either way, ending the
 * stream is a separate last step, because that is where surplus data and a bad checksum show.
 * Writing goes the other way: a header is built, then compressed together with the pixels as
 * consecutive parts of one stream.
 */
#include "engine/resources/pvr_ccz.h"

#include "engine/log.h"
#include "engine/resources/picture_rows.h"
#include "engine/resources/resource_error.h"

#include <array>
#include <climits>
#include <zlib.h>

namespace pilo {
namespace {

constexpr const char* kTag = "PvrCcz";
constexpr size_t kCczHeader = 16;
constexpr size_t kPvrHeader = 52;
constexpr uint32_t kPvrVersion = 0x03525650;
constexpr uint32_t kPvrPremultiplied = 0x02;
constexpr uint64_t kRgba8888 = 0x0808080861626772ull;
// Comes to 52 + 1048576 + 268435456 = 269484084 bytes, which fits both the container's 32-bit
// length field and zlib's 32-bit counters.
constexpr uint64_t kMaxUncompressed =
    kPvrHeader + kMaxPvrMetadata + uint64_t(kMaxPvrDimension) * kMaxPvrDimension * 4;

uint32_t be16(const uint8_t* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

// Each byte is widened before its shift, since a plain int would overflow when the top byte is 128
// or more. The bytes 00 01 00 34 give 65536 + 52 = 65588.
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

void putBe16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void putBe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = uint8_t(v >> (24 - 8 * i));
    }
}

void putLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = uint8_t(v >> (8 * i));
    }
}

// Inflates exactly n bytes into out; the stream stays open for more.
class Inflater {
public:
    // The input is borrowed, not copied, so it must outlive this object. Its size must fit zlib's
    // uInt, which checkContainer makes sure of beforehand. The const_cast is only there for zlib's
    // field type; inflate does not write to its input.
    Inflater(const uint8_t* in, size_t size)
    {
        zs_.next_in = const_cast<Bytef*>(in);
        zs_.avail_in = uInt(size);
        ok_ = inflateInit(&zs_) == Z_OK;
    }
    ~Inflater()
    {
        // Only a stream that inflateInit set up has state to release.
        if (ok_) {
            inflateEnd(&zs_);
        }
    }
    // A copy would share zlib's internal state, and both destructors would then release it.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool started() const { return ok_; }

    // One inflate call may deliver only part of the output, so it is repeated until the buffer is
    // full. Successive calls continue where the last one stopped, which lets callers take header,
    // metadata and pixels in turn.
    bool read(uint8_t* out, size_t n, std::string& error)
    {
        zs_.next_out = out;
        zs_.avail_out = uInt(n);
        while (zs_.avail_out > 0) {
            const int ret = inflate(&zs_, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                // If 100 bytes were wanted and the stream stops after 60, avail_out is still 40
                // and the read fails. Ending exactly on the last byte is fine and is remembered
                // for finish.
                if (zs_.avail_out > 0) {
                    error =
                        "compressed data ends " + std::to_string(zs_.avail_out) + " bytes early";
                    return false;
                }
                ended_ = true;
                break;
            }
            if (ret != Z_OK) {
                error = describe(ret);
                return false;
            }
        }
        return true;
    }

    // The stream must end here, checksum included, with nothing left over.
    bool finish(std::string& error)
    {
        if (!ended_) {
            // The last read can fill its buffer before zlib has consumed the end marker and
            // checksum. Offering one spare byte lets inflate carry on to them, and shows up any
            // data beyond the expected length.
            uint8_t extra = 0;
            zs_.next_out = &extra;
            zs_.avail_out = 1;
            int ret = Z_OK;
            while (ret == Z_OK && zs_.avail_out == 1) {
                ret = inflate(&zs_, Z_NO_FLUSH);
            }
            // Tested before the return code, because the surplus byte may arrive in the same call
            // that ends the stream.
            if (zs_.avail_out == 0) {
                error = "compressed data holds more bytes than the header says";
                return false;
            }
            if (ret != Z_STREAM_END) {
                error = describe(ret);
                return false;
            }
        }
        return true;
    }

private:
    std::string describe(int ret) const
    {
        // Z_BUF_ERROR means no progress was possible; with the input used up, that is a file cut
        // short. Other errors use zlib's own message, which can be null, hence the fallback to
        // zError.
        if (ret == Z_BUF_ERROR && zs_.avail_in == 0) {
            return "compressed data is truncated";
        }
        return std::string("zlib error: ") + (zs_.msg ? zs_.msg : zError(ret));
    }

    z_stream zs_{};
    bool ok_ = false;
    bool ended_ = false;
};

bool fail(std::string* error, const std::string& name, const std::string& reason)
{
    // The reason goes in as an argument and not as the format, so a percent sign in it is printed
    // as it is.
    reportResourceError(error, kTag, name, "%s", reason.c_str());
    return false;
}

} // namespace

namespace {

// The container's header; false with the reason.
bool checkContainer(std::span<const uint8_t> bytes, std::string& reason)
{
    const uint8_t* p = bytes.data();
    // The size test comes first, so the magic bytes and the header fields read below lie within
    // the buffer.
    if (bytes.size() < kCczHeader || p[0] != 'C' || p[1] != 'C' || p[2] != 'Z' || p[3] != '!') {
        reason = "not a CCZ texture (bad magic)";
        return false;
    }
    if (const uint32_t type = be16(p + 4); type != 0) {
        reason = "unknown compression type " + std::to_string(type);
        return false;
    }
    if (const uint32_t version = be16(p + 6); version > 2) {
        reason = "unsupported CCZ version " + std::to_string(version);
        return false;
    }
    const uint32_t length = be32(p + 12);
    // Anything shorter than 52 bytes could not even hold the texture header. The exact length is
    // compared later, once the dimensions are known.
    if (length < kPvrHeader || length > kMaxUncompressed) {
        reason = "uncompressed length " + std::to_string(length) + " is not plausible";
        return false;
    }
    // zlib counts its input in a 32-bit uInt, and a larger size would be silently cut down in the
    // Inflater constructor.
    if (bytes.size() - kCczHeader > UINT_MAX) {
        reason = "file too large";
        return false;
    }
    return true;
}

// Filled by readTextureHeader only after every check has passed, so the dimensions are then
// between 1 and kMaxPvrDimension.
struct TextureHeader {
    uint32_t width = 0, height = 0;
    bool premultiplied = false;
};

// The texture's header out of the stream, checked against the container's length, and
// its metadata skipped: the stream then stands at the first row. False with the reason.
bool readTextureHeader(Inflater& z, uint32_t length, TextureHeader& out, std::string& reason)
{
    if (!z.started()) {
        reason = "zlib could not start";
        return false;
    }
    std::array<uint8_t, kPvrHeader> h{};
    if (!z.read(h.data(), h.size(), reason)) {
        return false;
    }
    const uint32_t version = le32(&h[0]);
    if (version != kPvrVersion) {
        reason = "not a version 3 PVR texture";
        return false;
    }
    const uint32_t flags = le32(&h[4]);
    // The 64-bit format is stored as two little-endian words, low word first; the high one is
    // widened before the shift so its bits are kept.
    const uint64_t format = uint64_t(le32(&h[12])) << 32 | le32(&h[8]);
    if (format != kRgba8888) {
        reason = "unsupported pixel format (only RGBA8888 is read)";
        return false;
    }
    const uint32_t height = le32(&h[24]);
    const uint32_t width = le32(&h[28]);
    const uint32_t depth = le32(&h[32]);
    const uint32_t surfaces = le32(&h[36]);
    const uint32_t faces = le32(&h[40]);
    const uint32_t mips = le32(&h[44]);
    const uint32_t meta = le32(&h[48]);
    // Bounding both sides here keeps the later conversions to int and the buffer sizes in range.
    if (width == 0 || height == 0 || width > uint32_t(kMaxPvrDimension) ||
        height > uint32_t(kMaxPvrDimension)) {
        reason = "texture size " + std::to_string(width) + "x" + std::to_string(height) +
                 " is outside the limit";
        return false;
    }
    if (depth != 1 || surfaces != 1 || faces != 1 || mips > 1) {
        reason = "only flat textures with one surface, face and mip level are read";
        return false;
    }
    if (meta > kMaxPvrMetadata) {
        reason = "metadata of " + std::to_string(meta) + " bytes is not plausible";
        return false;
    }
    const uint64_t pixelBytes = uint64_t(width) * height * 4;
    // Must match exactly: a 2x2 texture without metadata needs 52 + 0 + 16 = 68 bytes. This ties
    // the container's claim to the dimensions before any pixel memory is allocated.
    if (uint64_t(length) != kPvrHeader + meta + pixelBytes) {
        reason = "uncompressed length " + std::to_string(length) + " does not match a " +
                 std::to_string(width) + "x" + std::to_string(height) + " texture";
        return false;
    }
    // A zlib stream cannot be skipped without inflating it, so the metadata goes through a small
    // scratch buffer. 10000 bytes take three reads of 4096, 4096 and 1808.
    std::array<uint8_t, 4096> skip{};
    for (uint32_t left = meta; left > 0;) {
        const uint32_t n = std::min<uint32_t>(left, skip.size());
        if (!z.read(skip.data(), n, reason)) {
            return false;
        }
        left -= n;
    }
    out.width = width;
    out.height = height;
    out.premultiplied = (flags & kPvrPremultiplied) != 0;
    return true;
}

// Supplies the rows of one texture from a stream that stays open between calls. checkContainer
// must have accepted the bytes before construction, as the constructor subtracts the header size
// without testing it, and start must succeed before the first row is asked for.
class PvrRows : public PictureRowReader {
public:
    explicit PvrRows(std::vector<uint8_t> bytes)
        : bytes_(std::move(bytes)), z_(bytes_.data() + kCczHeader, bytes_.size() - kCczHeader)
    {
    }
    bool start(std::string& reason)
    {
        TextureHeader h;
        if (!readTextureHeader(z_, be32(bytes_.data() + 12), h, reason)) {
            return false;
        }
        // Sizes the base class's row buffer, which readRow later fills; until then the width is 0.
        startRows(int(h.width), int(h.height), h.premultiplied);
        return true;
    }

private:
    bool readRow(uint8_t* into, std::string& why) override
    {
        // Takes exactly one row's worth of output, so the stream is left at the start of the next
        // row.
        return z_.read(into, size_t(width()) * 4, why);
    }
    bool readEnd(std::string& why) override { return z_.finish(why); }

    // Declared before z_ because members are initialised in this order and z_ points into this
    // buffer. The vector must not be resized or replaced while the reader lives.
    std::vector<uint8_t> bytes_;
    Inflater z_;
};

} // namespace

std::optional<PvrImage> readPvrCcz(std::span<const uint8_t> bytes, const std::string& sourceName,
                                   std::string* errorOut)
{
    std::string error;
    if (!checkContainer(bytes, error)) {
        fail(errorOut, sourceName, error);
        return std::nullopt;
    }
    Inflater z(bytes.data() + kCczHeader, bytes.size() - kCczHeader);
    TextureHeader h;
    if (!readTextureHeader(z, be32(bytes.data() + 12), h, error)) {
        fail(errorOut, sourceName, error);
        return std::nullopt;
    }
    PvrImage img;
    img.width = int(h.width);
    img.height = int(h.height);
    img.premultiplied = h.premultiplied;
    // Allocated only after the header checks, so a damaged file cannot ask for more than 268435456
    // bytes.
    img.rgba.resize(size_t(h.width) * h.height * 4);
    // finish runs only after a full read, and a picture whose pixels all arrived is still rejected
    // if the stream does not end properly.
    if (!z.read(img.rgba.data(), img.rgba.size(), error) || !z.finish(error)) {
        fail(errorOut, sourceName, error);
        return std::nullopt;
    }
    return img;
}

std::unique_ptr<PictureRowReader>
openPvrCczRows(std::vector<uint8_t> bytes, const std::string& sourceName, std::string* errorOut)
{
    std::string error;
    if (!checkContainer(bytes, error)) {
        fail(errorOut, sourceName, error);
        return nullptr;
    }
    // The bytes are moved into the reader, so the parameter must not be used from here on; start
    // reads the length from the reader's own copy.
    auto rows = std::make_unique<PvrRows>(std::move(bytes));
    if (!rows->start(error)) {
        fail(errorOut, sourceName, error);
        return nullptr;
    }
    return rows;
}

std::vector<uint8_t> pvrHeader(int width, int height, bool premultiplied, uint32_t metadataSize)
{
    // Offsets and byte order mirror readTextureHeader, so a change to one has to be made in the
    // other.
    std::vector<uint8_t> h(kPvrHeader, 0);
    putLe32(&h[0], kPvrVersion);
    putLe32(&h[4], premultiplied ? kPvrPremultiplied : 0);
    putLe32(&h[8], uint32_t(kRgba8888));
    putLe32(&h[12], uint32_t(kRgba8888 >> 32));
    // colour space 0 (linear) and channel type 0 (normalised unsigned bytes) stay zero
    putLe32(&h[24], uint32_t(height));
    // Height comes before width in this layout.
    putLe32(&h[28], uint32_t(width));
    putLe32(&h[32], 1);
    putLe32(&h[36], 1);
    putLe32(&h[40], 1);
    putLe32(&h[44], 1);
    // Only the size is recorded; a caller that passes a non-zero value has to place that many
    // bytes between header and pixels.
    putLe32(&h[48], metadataSize);
    return h;
}

std::vector<uint8_t> wrapInCcz(std::span<const std::span<const uint8_t>> payloadParts)
{
    uint64_t total = 0;
    for (const auto& part : payloadParts) {
        total += part.size();
    }
    // The container stores the uncompressed length in 32 bits, so a larger payload cannot be
    // described.
    if (total > UINT32_MAX) {
        return {};
    }
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    // deflateBound gives the worst-case compressed size, so the output needs no growing while
    // deflating.
    std::vector<uint8_t> out(kCczHeader + deflateBound(&zs, uLong(total)) + 64);
    std::copy_n("CCZ!", 4, out.begin());
    putBe16(&out[4], 0);
    putBe16(&out[6], 2);
    putBe32(&out[8], 0);
    putBe32(&out[12], uint32_t(total));
    zs.next_out = out.data() + kCczHeader;
    zs.avail_out = uInt(out.size() - kCczHeader);
    bool finished = false;
    bool failed = false;
    // Runs one step beyond the parts: with two parts, steps 0 and 1 feed data and step 2 only
    // flushes and ends the stream with Z_FINISH.
    for (size_t i = 0; i <= payloadParts.size() && !finished && !failed; ++i) {
        const bool last = i == payloadParts.size();
        if (!last) {
            zs.next_in = const_cast<Bytef*>(payloadParts[i].data());
            zs.avail_in = uInt(payloadParts[i].size());
        }
        const int ret = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
        finished = ret == Z_STREAM_END;
        // Input left over, or a last step that does not reach the stream's end, means the output
        // ran out of room, and is treated as failure.
        failed = (ret != Z_OK && !finished) || (last && !finished) || zs.avail_in != 0;
    }
    // avail_out excludes the 16 header bytes from the start, so this count already includes them.
    const size_t produced = out.size() - zs.avail_out;
    // Released before the result is tested, so success and failure both free zlib's state.
    deflateEnd(&zs);
    if (!finished) {
        return {};
    }
    out.resize(produced);
    return out;
}

std::vector<uint8_t> writePvrCcz(int width, int height, std::span<const uint8_t> rgba,
                                 bool premultiplied)
{
    // The signs are checked before the casts to size_t, where a negative side would turn into a
    // huge number. A 2x3 picture must come with exactly 24 bytes.
    if (width <= 0 || height <= 0 || width > kMaxPvrDimension || height > kMaxPvrDimension ||
        rgba.size() != size_t(width) * size_t(height) * 4) {
        PILO_LOGE(kTag, "cannot write a %dx%d texture from %zu bytes", width, height, rgba.size());
        return {};
    }
    const std::vector<uint8_t> header = pvrHeader(width, height, premultiplied);
    // The spans only refer to header and rgba, so the pixels are compressed in place without first
    // being joined to the header in a new buffer.
    const std::span<const uint8_t> parts[] = {header, rgba};
    return wrapInCcz(parts);
}

} // namespace pilo
