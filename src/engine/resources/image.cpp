/*
 * Decodes PNG and JPEG bytes into RGBA pixels, four bytes each, and writes such pixels as PNG. The
 * leading bytes choose the decoder, and both decoders check the dimensions from the header before
 * the pixel buffer is allocated. PNG goes through libpng's simplified calls. JPEG goes through a
 * row reader, which serves both the whole decode and callers that want the reader itself: start()
 * first, then the rows from the top, then the end, where damage that libjpeg only warned about
 * makes the picture fail.
 */
#include "engine/resources/image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <unistd.h>

// libjpeg's header needs size_t and FILE declared first.
#include "engine/log.h"
#include "engine/resources/picture_rows.h"
#include "engine/resources/resource_error.h"

#include <jpeglib.h>

namespace pilo {
namespace {

constexpr const char* kTag = "Image";

bool isPng(std::span<const uint8_t> b)
{
    static constexpr uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJpeg(std::span<const uint8_t> b)
{
    return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

std::optional<DecodedImage> decodePng(std::span<const uint8_t> bytes, const std::string& name,
                                      int maxDimension, std::string* error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads the header only; the pixels follow in png_image_finish_read, after the size check.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        reportResourceError(error, kTag, name, "PNG header not readable: %s", image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > png_uint_32(maxDimension) ||
        image.height > png_uint_32(maxDimension)) {
        reportResourceError(error, kTag, name, "PNG of %ux%u pixels is outside the limit of %dx%d",
                            image.width, image.height, maxDimension, maxDimension);
        png_image_free(&image);
        return std::nullopt;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGBA. A 100 x 50 picture then needs
    // 100 * 50 * 4 = 20000 bytes, rows packed with no gap since the stride below is 0.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        reportResourceError(error, kTag, name, "PNG data damaged: %s", image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

// libjpeg reports fatal errors through a callback that must not return; it jumps back
// to the setjmp in the phase functions below, whose frames hold only plain C data.
struct JpegError {
    // Has to stay first: the callbacks cast libjpeg's pointer to this member back to the whole
    // struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

// Reached from libjpeg's progress pointer by the same kind of cast, so mgr comes first here too;
// error leads to the jump target.
struct JpegProgress {
    jpeg_progress_mgr mgr;
    JpegError* error;
};

// Progressive files can repeat scans without end; real pictures use a handful.
constexpr int kMaxJpegScans = 500;

void jpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Returns to libjpeg, so decoding goes on after a warning; readEnd() later turns the flag into a
// failure. Only the first warning is kept, and trace messages (level 0 and up) are dropped.
void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    // Level -1 is a warning about damaged data; libjpeg would go on with made-up pixels.
    if (level < 0 && !err->warned) {
        err->warned = true;
        (*cinfo->err->format_message)(cinfo, err->message);
    }
}

void jpegProgress(j_common_ptr cinfo)
{
    auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Ends the decode like a fatal error: a small file with thousands of scans would otherwise
    // keep the decoder busy for long.
    if (d->input_scan_number > kMaxJpegScans) {
        std::snprintf(progress->error->message, sizeof progress->error->message,
                      "more than %d scans", kMaxJpegScans);
        std::longjmp(progress->error->jump, 1);
    }
}

bool jpegReadHeader(jpeg_decompress_struct* cinfo, JpegError* err)
{
    // Each phase sets the jump anew, since a jump target is valid only while the function that
    // called setjmp is still running. A fatal error inside libjpeg lands here a second time with a
    // nonzero value.
    if (setjmp(err->jump)) {
        return false;
    }
    jpeg_read_header(cinfo, TRUE);
    if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        std::snprintf(err->message, sizeof err->message, "CMYK pictures are not supported");
        return false;
    }
    // Has to be chosen between reading the header and starting. This libjpeg-turbo format yields
    // four bytes a pixel with alpha 255.
    cinfo->out_color_space = JCS_EXT_RGBA;
    return true;
}

bool jpegStart(jpeg_decompress_struct* cinfo, JpegError* err, int maxDimension)
{
    if (setjmp(err->jump)) {
        return false;
    }
    jpeg_start_decompress(cinfo);
    // Rows are written into buffers of width * 4 bytes, so a layout with another size or another
    // number of bytes a pixel has to stop here, before a row overruns one.
    if (cinfo->output_components != 4 || cinfo->output_width != cinfo->image_width ||
        cinfo->output_height != cinfo->image_height ||
        cinfo->output_width > JDIMENSION(maxDimension) ||
        cinfo->output_height > JDIMENSION(maxDimension)) {
        std::snprintf(err->message, sizeof err->message, "unexpected output layout");
        return false;
    }
    return true;
}

bool jpegReadRow(jpeg_decompress_struct* cinfo, JpegError* err, uint8_t* out)
{
    if (setjmp(err->jump)) {
        return false;
    }
    JSAMPROW row = out;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
        std::snprintf(err->message, sizeof err->message, "scan line not decoded");
        return false;
    }
    return true;
}

bool jpegFinish(jpeg_decompress_struct* cinfo, JpegError* err)
{
    if (setjmp(err->jump)) {
        return false;
    }
    // Reads on to the end of the picture's data, so damage after the last row still shows up.
    jpeg_finish_decompress(cinfo);
    return true;
}

// Owns a libjpeg decoder for one picture. The decoder holds pointers to err_ and progress_, and to
// the bytes in kept_ where the reader owns them, so a copy would point into the original; hence no
// copying.
class JpegRows : public PictureRowReader {
public:
    // Reads `bytes`, which must outlive the reader unless they are the ones it keeps.
    explicit JpegRows(std::span<const uint8_t> bytes, std::vector<uint8_t> keep = {})
        : kept_(std::move(keep))
    {
        if (!kept_.empty()) {
            bytes = kept_;
        }
        // Zeroing makes message empty and warned false; readEnd() takes an empty message as no
        // reason given.
        std::memset(&err_, 0, sizeof err_);
        cinfo_.err = jpeg_std_error(&err_.mgr);
        err_.mgr.error_exit = jpegErrorExit;
        err_.mgr.emit_message = jpegEmitMessage;
        // Clears the progress pointer but keeps the error manager, so err is set before this call
        // and progress after it.
        jpeg_create_decompress(&cinfo_);
        std::memset(&progress_, 0, sizeof progress_);
        progress_.mgr.progress_monitor = jpegProgress;
        progress_.error = &err_;
        cinfo_.progress = &progress_.mgr;
        jpeg_mem_src(&cinfo_, bytes.data(), static_cast<unsigned long>(bytes.size()));
    }
    ~JpegRows() override { jpeg_destroy_decompress(&cinfo_); }
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    // False with the reason as the whole decode gives it.
    bool start(int maxDimension, std::string& reason)
    {
        // Room for the longest libjpeg message and the words before it. The steps below run in
        // order, and the size limit is checked before jpegStart() makes libjpeg allocate its
        // decoding buffers.
        char text[JMSG_LENGTH_MAX + 64];
        if (!jpegReadHeader(&cinfo_, &err_)) {
            std::snprintf(text, sizeof text, "JPEG header not readable: %s", err_.message);
        } else if (cinfo_.image_width == 0 || cinfo_.image_height == 0 ||
                   cinfo_.image_width > JDIMENSION(maxDimension) ||
                   cinfo_.image_height > JDIMENSION(maxDimension)) {
            std::snprintf(text, sizeof text, "JPEG of %ux%u pixels is outside the limit of %dx%d",
                          cinfo_.image_width, cinfo_.image_height, maxDimension, maxDimension);
        } else if (!jpegStart(&cinfo_, &err_, maxDimension)) {
            std::snprintf(text, sizeof text, "JPEG data damaged: %s", err_.message);
        } else {
            startRows(int(cinfo_.output_width), int(cinfo_.output_height), false);
            return true;
        }
        reason = text;
        return false;
    }

private:
    bool readRow(uint8_t* into, std::string& why) override
    {
        if (!jpegReadRow(&cinfo_, &err_, into)) {
            why = std::string("JPEG data damaged: ") + err_.message;
            return false;
        }
        return true;
    }
    bool readEnd(std::string& why) override
    {
        // After a warning, rows already handed out may hold made-up pixels, so the picture fails
        // even if libjpeg itself finishes.
        if (!jpegFinish(&cinfo_, &err_) || err_.warned) {
            why = std::string("JPEG data damaged: ") +
                  (err_.message[0] ? err_.message : "the file ends early");
            return false;
        }
        return true;
    }

    std::vector<uint8_t> kept_;
    jpeg_decompress_struct cinfo_{};
    JpegError err_;
    JpegProgress progress_;
};

std::optional<DecodedImage> decodeJpeg(std::span<const uint8_t> bytes, const std::string& name,
                                       int maxDimension, std::string* error)
{
    JpegRows rows(bytes);
    std::string reason;
    if (!rows.start(maxDimension, reason)) {
        reportResourceError(error, kTag, name, "%s", reason.c_str());
        return std::nullopt;
    }
    DecodedImage img;
    img.width = rows.width();
    img.height = rows.height();
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    const size_t stride = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y) {
        // A row that cannot be had stays zero here; finish() decides whether the decode failed.
        if (const uint8_t* row = rows.row(y)) {
            std::memcpy(img.rgba.data() + size_t(y) * stride, row, stride);
        }
    }
    if (!rows.finish(reason)) {
        reportResourceError(error, kTag, name, "%s", reason.c_str());
        return std::nullopt;
    }
    return img;
}

} // namespace

std::optional<DecodedImage> decodeImage(std::span<const uint8_t> bytes,
                                        const std::string& sourceName, int maxDimension,
                                        std::string* error)
{
    if (isPng(bytes)) {
        return decodePng(bytes, sourceName, maxDimension, error);
    }
    if (isJpeg(bytes)) {
        return decodeJpeg(bytes, sourceName, maxDimension, error);
    }
    reportResourceError(error, kTag, sourceName, "neither a PNG nor a JPEG picture (%zu bytes)",
                        bytes.size());
    return std::nullopt;
}

std::unique_ptr<PictureRowReader> openJpegRows(std::vector<uint8_t> bytes,
                                               const std::string& sourceName, int maxDimension,
                                               std::string* error)
{
    // Null with nothing reported: other formats are no error here, unlike a JPEG that cannot be
    // started.
    if (!isJpeg(bytes)) {
        return nullptr;
    }
    // The reader takes the bytes over, so they live as long as it does; they replace the empty
    // span.
    auto rows = std::make_unique<JpegRows>(std::span<const uint8_t>(), std::move(bytes));
    std::string reason;
    if (!rows->start(maxDimension, reason)) {
        reportResourceError(error, kTag, sourceName, "%s", reason.c_str());
        return nullptr;
    }
    return rows;
}

std::vector<uint8_t> encodePng(const uint8_t* rgba, int w, int h)
{
    if (!rgba || w <= 0 || h <= 0 || w > kMaxImageDimension || h > kMaxImageDimension) {
        return {};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // First pass measures, second writes.
    if (!png_image_write_get_memory_size(image, size, 0, rgba, 0, nullptr)) {
        PILO_LOGE(kTag, "PNG encoding failed: %s", image.message);
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, 0, nullptr)) {
        PILO_LOGE(kTag, "PNG encoding failed: %s", image.message);
        png_image_free(&image);
        return {};
    }
    // The second call sets size to the bytes written, and the vector follows it.
    out.resize(size);
    return out;
}

bool savePng(const std::string& path, const uint8_t* rgba, int w, int h)
{
    const std::vector<uint8_t> data = encodePng(rgba, w, h);
    if (data.empty()) {
        PILO_LOGE(kTag, "%s: no picture to write (%dx%d)", path.c_str(), w, h);
        return false;
    }
    // Written beside the target and renamed over it, so a reader finds the old picture or the new
    // one, never half of one.
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        PILO_LOGE(kTag, "%s: cannot write: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Closing writes out what is still buffered and can fail too, so its result counts. It runs
    // even after a short write, which keeps the file from staying open.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        PILO_LOGE(kTag, "%s: cannot write: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace pilo
