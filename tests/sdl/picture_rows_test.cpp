// A software window that keeps pictures smaller than they are reads sheets and JPEGs a
// row at a time into its copy: what it draws is what the whole picture gives, and a
// file that breaks off in the middle is a clear error that leaves nothing behind.
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/director.h"
#include "engine/resources/image.h"
#include "engine/resources/pvr_ccz.h"
#include "engine/resources/resource_test_support.h"
#include "engine/resources/small_jpeg.h"
#include "engine/resources/texture_cache.h"
#include "engine/texture.h"
#include "sdl/pixels.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace pilo::test {
namespace {

constexpr int kW = 96, kH = 80; // drawn at half: 48 x 40
// The half-size picture is drawn from (3, 5), so it ends at (51, 45), inside the frame.
constexpr int kFrame = 64;

// Builds a pattern in which neighbouring pixels differ in colour and alpha, so a shifted, skipped
// or repeated row changes the result.
std::vector<uint8_t> picture(bool premultiplied)
{
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
            // Runs of three clear pixels move sideways from row to row; the others have alpha 60
            // to 255. At (1, 1) alpha is 60 + 10 = 70.
            const int a = (x / 3 + y) % 4 == 0 ? 0 : 60 + (x * 7 + y * 3) % 196;
            p[0] = uint8_t((x * 11 + y) % 256);
            p[1] = uint8_t((y * 13) % 256);
            p[2] = uint8_t((x ^ y) * 5 % 256);
            p[3] = uint8_t(a);
            // Red at (1, 1) is 12, which becomes 12 * 70 / 255 = 3. Clear pixels turn to all zeros
            // here, but keep their colour in the straight picture.
            if (premultiplied) {
                for (int c = 0; c < 3; ++c) {
                    p[c] = uint8_t(p[c] * a / 255);
                }
            }
        }
    }
    return px;
}

// Sets up a hidden window whose renderer keeps pictures at half size, installed in the Director so
// that TextureCache loads go through it. A failed assertion in SetUp skips the test body but still
// runs TearDown, hence the null check on the window there.
class PictureRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("pilo test", 0, 0, kFrame, kFrame, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        auto renderer = SdlRenderer::createForWindow(window_, true);
        ASSERT_TRUE(renderer);
        renderer->setKeepFramePixels(true);
        renderer->setPictureScale(0.5f);
        // Taken before the move below hands the renderer over; the pointer is good only until
        // TearDown replaces the Director's renderer.
        renderer_ = renderer.get();
        Director::instance().reset();
        Director::instance().setRenderer(std::move(renderer));
        // The tests below rely on this: without smaller copies their byte counts and the reading
        // by rows would not apply.
        ASSERT_TRUE(renderer_->keepsSmallerCopies());
    }
    void TearDown() override
    {
        // The order matters: textures go while their renderer is still there, the renderer before
        // its window, and the window before the video subsystem.
        TextureCache::instance().removeAll();
        // The cache is shared with other tests in the same program, so this flag must not carry
        // over.
        TextureCache::instance().setPvrImagesHavePremultipliedAlpha(false);
        Director::instance().setRenderer(nullptr);
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The picture drawn at its kept size over grey.
    std::vector<uint8_t> drawn(const Texture* t)
    {
        // The grey shows through clear and half-clear pixels, so a mistake in alpha changes the
        // frame as well as one in colour.
        renderer_->beginFrame(kFrame, kFrame, {90, 90, 90, 255});
        // One kept pixel covers one frame pixel: a 96 x 80 picture fills 48 x 40.
        const float w = float(t->pixelsWide()) / 2, h = float(t->pixelsHigh()) / 2;
        const Quad q = rectQuad(3, 5, 3 + w, 5 + h, {255, 255, 255, 255});
        renderer_->drawQuads(t, &q, 1);
        renderer_->endFrame();
        int frameW = 0, frameH = 0;
        return renderer_->readFramePixels(frameW, frameH);
    }

    SdlRenderer* renderer_ = nullptr;
    TempDir dir_;

private:
    SDL_Window* window_ = nullptr;
};

TEST_F(PictureRows, ASheetOrJpegReadByRowsDrawsAsTheWholePictureDoes)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> pixels; // as the whole read gives them
        bool premultiplied;
    };
    std::vector<Case> cases;
    for (bool premultiplied : {false, true}) {
        const auto px = picture(premultiplied);
        cases.push_back({premultiplied ? "premultiplied.pvr.ccz" : "straight.pvr.ccz",
                         writePvrCcz(kW, kH, px, premultiplied), px, premultiplied});
    }
    // JPEG loses detail, so the expected pixels come from decoding the whole file, not from a
    // pattern known beforehand.
    const auto jpeg = decodeImage(kSmallJpeg, "photo.jpg");
    ASSERT_TRUE(jpeg);
    cases.push_back({"photo.jpg", kSmallJpeg, jpeg->rgba, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file(c.name);
        writeBytes(path, c.file);
        // Textures from earlier cases stay in the cache until TearDown, so only the growth is
        // compared.
        const size_t keptBefore = renderer_->textureBytes();
        Texture* read = TextureCache::instance().addImage(path);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->hasPixels()); // the full-size picture was never held
        const size_t w = size_t(read->pixelsWide()), h = size_t(read->pixelsHigh());
        // For the sheets this is 48 * 40 * 4 = 7680 bytes. Nothing has been drawn yet, so the copy
        // must have been made during the load.
        EXPECT_EQ(renderer_->textureBytes() - keptBefore, (w / 2) * (h / 2) * 4);
        // Drawn before pixels() is called below, so the frame can only come from the copy filled
        // by rows.
        const auto byRows = drawn(read);

        auto whole = Texture::create(int(w), int(h), c.pixels, c.premultiplied);
        // Compared byte for byte with no tolerance: both ways of shrinking have to round alike.
        EXPECT_EQ(drawn(whole.get()), byRows);
        // Read outside drawing, the pixels come back from the file.
        EXPECT_EQ(read->pixels(), c.pixels);
    }
}

TEST_F(PictureRows, ASheetThatBreaksOffIsAClearErrorAndKeepsNothing)
{
    const auto good = writePvrCcz(kW, kH, picture(true), true);
    // The cases fail at different depths: the first sheet loses its last third and ends amid the
    // packed data, the one without its first byte fails at the header, and the JPEG stops after
    // its opening marker.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    } cases[] = {
        {"cut.pvr.ccz", {good.begin(), good.end() - long(good.size() / 3)}, "truncated"},
        {"checksum.pvr.ccz",
         [&] {
             auto b = good;
             // The zlib stream ends with its checksum, so the fault appears only after the rows
             // are unpacked, and a nearly finished picture has to be dropped.
             b.back() ^= 0x55;
             return b;
         }(),
         "zlib error"},
        {"magic.pvr.ccz", {good.begin() + 1, good.end()}, "bad magic"},
        {"cut.jpg", {0xFF, 0xD8, 0xFF}, "JPEG header not readable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file(c.name);
        writeBytes(path, c.file);
        const size_t keptBefore = renderer_->textureBytes();
        // Must exist before the load, so that it catches the message, which has to name both the
        // file and the reason.
        LogCapture log;
        EXPECT_EQ(TextureCache::instance().addImage(path), nullptr);
        EXPECT_TRUE(log.hasError({c.name, c.reason})) << log.dump();
        // Any copy begun before the error has to be given back, leaving the count where it was.
        EXPECT_EQ(renderer_->textureBytes(), keptBefore);
    }
}

} // namespace
} // namespace pilo::test
