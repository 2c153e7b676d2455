// The engine's pixel-test scenes drawn through the GL ES renderer and through the
// software renderer: the two must agree pixel for pixel within a small tolerance.
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "gles/gles_fixture.h"
#include "sdl/pixels.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace pilo::test {
namespace {

// w x h with the colour picked per pixel.
Ref<Texture> painted(int w, int h, const std::function<Rgba(int x, int y)>& colourAt,
                     bool premultiplied = false)
{
    // Pixels are packed row by row, four bytes each in r, g, b, a order. In a 4 x 8 picture, pixel
    // (3, 2) is texel 2 * 4 + 3 = 11 and starts at byte 44.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = colourAt(x, y);
            const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
            // The casts keep only the low eight bits, so colourAt must stay within 0 to 255: a 256
            // would wrap to 0.
            px[i] = uint8_t(c.r);
            px[i + 1] = uint8_t(c.g);
            px[i + 2] = uint8_t(c.b);
            px[i + 3] = uint8_t(c.a);
        }
    }
    return Texture::create(w, h, std::move(px), premultiplied);
}

// Anchored at its corner and scaled by 8, the 8 x 8 texture covers 64 x 64 units from the origin.
// Order -1 keeps it under the sprites added at 1.
void addBackground(Scene& scene, Rgba c)
{
    auto back = Sprite::createWithTexture(solidTexture(8, 8, c));
    back->setAnchorPoint({0, 0});
    back->setScale(8);
    scene.addChild(back, -1);
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. build runs once for each renderer and must give the same scene both times.
struct SceneCase {
    const char* name;
    std::function<void(Scene&)> build;
};

const SceneCase kScenes[] = {
    {"AnchoredSprite",
     [](Scene& s) {
         auto sp = Sprite::createWithTexture(solidTexture(8, 8, {255, 0, 0, 255}));
         sp->setAnchorPoint({0, 0});
         sp->setPosition(10, 20);
         s.addChild(sp);
     }},
    {"Opacity",
     [](Scene& s) {
         addBackground(s, {0, 0, 255, 255});
         auto front = Sprite::createWithTexture(solidTexture(20, 20, {255, 255, 255, 255}));
         front->setPosition(32, 32);
         front->setOpacity(128);
         s.addChild(front, 1);
     }},
    {"Tint",
     [](Scene& s) {
         addBackground(s, {90, 90, 90, 255});
         auto sp = Sprite::createWithTexture(solidTexture(24, 16, {255, 255, 255, 255}));
         sp->setPosition(32, 32);
         sp->setColor({255, 128, 0});
         sp->setOpacity(200);
         s.addChild(sp, 1);
     }},
    {"TurnedThirtyDegrees",
     [](Scene& s) {
         // The two halves differ in colour, so a turn the wrong way or a mirrored picture shows
         // up, which a plain rectangle could hide.
         auto sp = Sprite::createWithTexture(painted(16, 8, [](int x, int) {
             return x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
         }));
         sp->setScale(2);
         sp->setRotation(30);
         sp->setPosition(32, 32);
         s.addChild(sp);
     }},
    {"QuarterTurns",
     [](Scene& s) {
         for (int i = 0; i < 4; ++i) {
             // Red tells left from right and green tells the first rows from the last, so the four
             // quarters differ and each turn gives a distinct picture.
             auto sp = Sprite::createWithTexture(painted(8, 4, [](int x, int y) {
                 return Rgba{x < 4 ? 255 : 0, y < 2 ? 255 : 0, 128, 255};
             }));
             sp->setScale(2);
             sp->setRotation(float(90 * i));
             // The sprites land at (16, 16), (48, 16), (16, 48) and (48, 48), one to each 32 x 32
             // quarter. At 16 x 8 after scaling they don't overlap, however they are turned.
             sp->setPosition(float(16 + 32 * (i % 2)), float(16 + 32 * (i / 2)));
             s.addChild(sp);
         }
     }},
    {"RotatedSheetFrame",
     [](Scene& s) {
         // 8 x 4 picture stored turned a quarter clockwise: red in the right column.
         auto tex = painted(4, 8, [](int x, int) {
             return x == 3 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
         });
         // The rectangle gives the upright size, 8 x 4, although the texture is 4 wide and 8 high;
         // the true flag marks the frame as stored turned.
         auto frame = SpriteFrame::create(tex, {0, 0, 8, 4}, true);
         auto sp = Sprite::createWithSpriteFrame(frame);
         sp->setScale(4);
         sp->setPosition(32, 32);
         s.addChild(sp);
     }},
    {"TrimmedSheetFrame",
     [](Scene& s) {
         // A 6 x 6 picture from a 16 x 16 sheet, trimmed from a 10 x 10 original and
         // shifted right and up by its offset.
         auto tex = painted(16, 16, [](int x, int y) {
             // Texels 5 to 10 are inside. Neighbouring columns differ by 20 in red and
             // neighbouring rows by 20 in green, well above the comparison's slack of 4.
             const bool in = x >= 5 && x < 11 && y >= 5 && y < 11;
             // Sheets keep frames apart by clear pixels.
             return in ? Rgba{x * 20, 255 - y * 20, 60, 255} : Rgba{0, 0, 0, 0};
         });
         auto frame = SpriteFrame::create(tex, {5, 5, 6, 6}, false, {1, 1}, {10, 10});
         auto sp = Sprite::createWithSpriteFrame(frame);
         sp->setScale(3);
         sp->setPosition(32, 32);
         s.addChild(sp);
     }},
    {"PremultipliedEdges",
     [](Scene& s) {
         addBackground(s, {255, 255, 255, 255});
         auto edge = Sprite::createWithTexture(painted(
             16, 16,
             [](int x, int) {
                 // No colour channel exceeds alpha, as premultiplied data requires. Column 8 holds
                 // (128, 64, 32, 128), which is an orange at about half opacity; multiplying by
                 // alpha again would darken it.
                 return Rgba{x * 16, x * 8, x * 4, x * 16};
             },
             true));
         edge->setPosition(32, 32);
         edge->setScale(2);
         s.addChild(edge, 1);
     }},
    {"StraightAlphaOverColour",
     [](Scene& s) {
         addBackground(s, {20, 120, 40, 255});
         auto sp = Sprite::createWithTexture(painted(16, 16, [](int x, int y) {
             // The colour stays the same even where alpha is 0, so this is straight alpha. Alpha
             // climbs from 0 at one corner to 30 * 8 = 240 at the opposite one.
             return Rgba{250, 40, 200, (x + y) * 8};
         }));
         sp->setPosition(32, 32);
         sp->setScale(2);
         s.addChild(sp, 1);
     }},
    {"ColourLayer",
     [](Scene& s) {
         auto layer = LayerColor::create({40, 160, 220, 180});
         s.addChild(layer);
     }},
};

class GlesSceneTest : public GlesFixture, public ::testing::WithParamInterface<SceneCase> {
protected:
    // The director is cleared and gives up its renderer before the fixture goes down, so nothing
    // it holds outlives the fixture's GL state.
    void TearDown() override
    {
        Director::instance().reset();
        Director::instance().setRenderer(nullptr);
        GlesFixture::TearDown();
    }

    // Takes over the renderer and returns one frame's pixels. The director is shared by the whole
    // process, so it is reset before and after and the second pass inherits nothing from the
    // first.
    std::vector<uint8_t> draw(std::unique_ptr<Renderer> renderer)
    {
        auto& d = Director::instance();
        d.reset();
        d.setRenderer(std::move(renderer));
        // Window points and pixels have the same size, so one scene unit is one pixel.
        d.setWindowSize({kSize, kSize}, {kSize, kSize});
        auto scene = Scene::create();
        GetParam().build(*scene);
        d.runWithScene(scene);
        d.drawScene();
        int w = 0, h = 0;
        // The pixels must be read before the renderer is dropped below.
        auto pixels = d.renderer()->readFramePixels(w, h);
        EXPECT_EQ(w, kSize);
        EXPECT_EQ(h, kSize);
        d.reset();
        d.setRenderer(nullptr);
        return pixels;
    }
};

// The GL path filters linearly, the software path takes the nearest texel. Scaled up
// to four times, a texel edge blends over two pixels either side: a GL pixel must lie
// within the colours the software path has within two pixels of it.
constexpr int kSide = 64;

// Takes the lowest and highest value of each channel over a 5 x 5 block and widens that range by
// slack. On a flat 90 with a slack of 4, 86 to 94 passes.
bool withinNeighbours(const std::vector<uint8_t>& software, int x, int y, Rgba got, int slack)
{
    int lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            // At the border the offsets fall back on the edge pixel: for x = 0, both -2 and -1
            // read column 0.
            const int nx = std::clamp(x + dx, 0, kSide - 1);
            const int ny = std::clamp(y + dy, 0, kSide - 1);
            const Rgba n = pixelAt(software, kSide, nx, ny);
            const int c[4] = {n.r, n.g, n.b, n.a};
            for (int i = 0; i < 4; ++i) {
                lo[i] = std::min(lo[i], c[i]);
                hi[i] = std::max(hi[i], c[i]);
            }
        }
    }
    const int g[4] = {got.r, got.g, got.b, got.a};
    for (int i = 0; i < 4; ++i) {
        if (g[i] < lo[i] - slack || g[i] > hi[i] + slack) {
            return false;
        }
    }
    return true;
}

TEST_P(GlesSceneTest, MatchesTheSoftwareRenderer)
{
    const auto software = draw(SdlRenderer::createOffscreen(kSize, kSize));
    const auto gpu = draw(ownTarget());
    // The loops below index both buffers by kSize, and withinNeighbours by kSide, so the sizes
    // must hold before any pixel is read and the two constants must agree.
    ASSERT_EQ(software.size(), size_t(kSize * kSize * 4));
    ASSERT_EQ(gpu.size(), software.size());
    int off = 0, exact = 0;
    std::string first;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgba a = pixelAt(software, kSize, x, y), b = pixelAt(gpu, kSize, x, y);
            // Counts close matches at the pixel itself, since the neighbour range is wide near
            // edges. On a 64 x 64 frame at least 3276 of 4096 are required.
            exact += near(b, a, 4) ? 1 : 0;
            // off goes up only for a pixel out of range, and the text is built just for the first
            // one, so a bad scene reports one position and a total.
            if (!withinNeighbours(software, x, y, b, 4) && off++ == 0) {
                std::ostringstream os;
                os << "first at (" << x << ", " << y << "): software " << a << ", GL " << b;
                first = os.str();
            }
        }
    }
    EXPECT_EQ(off, 0) << first;
    // Most of every scene is flat colour, the same on both paths.
    EXPECT_GE(exact, kSize * kSize * 8 / 10);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlesSceneTest, ::testing::ValuesIn(kScenes),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace pilo::test
