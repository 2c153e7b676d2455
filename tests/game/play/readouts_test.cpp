/*
 * Checks what the play screen displays around the field: numbers and clock text, block previews,
 * the level banner, the opening and the combo picture. The tests build the screen, change its
 * state or call a display method directly, then inspect the sprites that result, by frame,
 * position or pixels. Expected positions depend on frame widths, so tests that compute them put in
 * frames of known size. The last group repeats the preview check at several window sizes.
 */
#include "engine/audio_engine.h"
#include "picture_pixels.h"
#include "play_screen_fixture.h"

namespace pilo::testing {
namespace {

using PlayReadout = PlayScreen;

// Replaces the ten digit frames with blank ones of a known width. Call it after build(), since
// loading the screen may put the real sheets' frames in the cache.
void digitFrames(const std::string& prefix, int width)
{
    for (int d = 0; d <= 9; ++d) {
        PlayScreen::putFrame(prefix + "_" + std::to_string(d) + ".png", width, 20);
    }
}

struct NumberCase {
    int tag;
    const char* prefix;
    float x;
    unsigned value;
    const char* shown;
    float firstX; // the units digit
    float advance;
};

TEST_F(PlayReadout, NumbersShowTheirLowestDigitsAroundTheSamePoint)
{
    PlayLayer* p = build();
    digitFrames("game_score", 14);
    digitFrames("result_score", 14);
    // Digits are laid out from the units leftwards, and each hidden leading zero moves the units
    // digit left to keep the number centred. With tag 7, value 0 hides six of seven digits, so the
    // units stand at 52 - 6 * 3 = 34; 1234567 hides none and starts at 52. With tag 10, 1500 hides
    // three, giving 252 - 3 * 16 = 204.
    const NumberCase cases[] = {
        {7, "game_score", 52, 0, "0", 52 - 6 * 3, 14 - 2},
        {7, "game_score", 52, 1234567, "1234567", 52, 14 - 2},
        {7, "game_score", 52, 12345678, "2345678", 52, 14 - 2},
        {8, "game_score", 52, 5, "5", 52 - 5 * 3.5f, 14 - 2},
        {10, "result_score", 252, 1500, "1500", 252 - 3 * 16, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto r = p->readOuts().convertImg2Num(c.tag, c.prefix, c.x, 100, c.value);
        ASSERT_EQ(r->children().size(), c.tag == 8 ? 6u : 7u); // leading zeros exist, hidden
        EXPECT_EQ(shownText(r, c.prefix, true), c.shown);
        EXPECT_FLOAT_EQ(r->children()[0]->position().x, c.firstX);
        EXPECT_FLOAT_EQ(r->children()[1]->position().x, c.firstX - c.advance);
        EXPECT_FLOAT_EQ(r->children()[0]->position().y, 100);
    }
}

TEST_F(PlayReadout, AnUnknownTagGivesAnEmptySpriteButStillRemovesTheOldChild)
{
    PlayLayer* p = build();
    p->designNode->addChild(Sprite::create(), 2, 9);
    // The number builder has no layout for tag 9, yet it takes the old child with that tag off the
    // design node before returning.
    auto r = p->readOuts().convertImg2Num(9, "game_score", 10, 10, 42);
    EXPECT_TRUE(r->children().empty());
    EXPECT_EQ(p->designNode->getChildByTag(9), nullptr);
}

TEST_F(PlayReadout, HudReadOutsReplaceTheirPredecessors)
{
    PlayLayer* p = build();
    st().score = 345;
    p->readOuts().displayScoreLabel();
    // The second call must take away the sprite the first one added, or two scores would be drawn
    // over each other.
    p->readOuts().displayScoreLabel();
    int scoreNodes = 0;
    for (const auto& c : p->designNode->children()) {
        scoreNodes += c->tag() == ReadOuts::kScoreTag;
    }
    EXPECT_EQ(scoreNodes, 1);
    EXPECT_EQ(readOut(ReadOuts::kScoreTag), "345");
    EXPECT_EQ(readOut(ReadOuts::kLevelTag), "1");
    EXPECT_EQ(readOut(ReadOuts::kLinesTag), "5"); // level 1 asks for five lines
}

TEST_F(PlayReadout, TextReadOutsRunLeftToRight)
{
    PlayLayer* p = build();
    digitFrames("game_score", 14);
    putFrame("game_score_:.png", 6, 20);
    auto r = p->readOuts().convertImg2Str(9, "game_score", 26, 165, "12:05");
    ASSERT_EQ(r->children().size(), 5u);
    EXPECT_EQ(shownText(r, "game_score", false), "12:05");
    // Each character advances by its own frame width less 3: 14 - 3 = 11 after a digit and 6 - 3 =
    // 3 after the colon, so the 0 of "05" stands at 26 + 11 + 11 + 3 = 51.
    EXPECT_FLOAT_EQ(r->children()[1]->position().x, 26 + 11);
    EXPECT_FLOAT_EQ(r->children()[2]->position().x, 26 + 22);
    EXPECT_FLOAT_EQ(r->children()[3]->position().x, 26 + 22 + 3);
}

// The preview sprites in child order: the three coming blocks, nearest first, then the held block
// if there is one.
std::vector<Sprite*> previews(PlayLayer* p)
{
    std::vector<Sprite*> out;
    for (const auto& c : p->readOuts().nextBlockNode()->children()) {
        out.push_back(dynamic_cast<Sprite*>(c.get()));
    }
    return out;
}

TEST_F(PlayReadout, PreviewsShowThreeComingBlocksAndTheHeldOneOnceThereIsOne)
{
    // The script must be set before build(), which already deals the queue. The values 1, 2 and 3
    // come out as those kinds, and each kind's picture is a 60-pixel square at 60 * kind in the
    // sheet.
    script = {1, 2, 3, 4};
    PlayLayer* p = build();
    auto shown = previews(p);
    ASSERT_EQ(shown.size(), 3u);
    const Vec2 places[] = {{288, 401}, {288, 358}, {288, 326}};
    const float scales[] = {0.8f, 0.4f, 0.4f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i]->position(), places[i]);
        EXPECT_FLOAT_EQ(shown[i]->scale(), scales[i]);
        EXPECT_EQ(shown[i]->textureRect(), Rect(60.0f * float(i + 1), 0, 60, 60));
    }

    ASSERT_TRUE(h.stepUntil([&] { return st().playing; }));
    // Read this before the hold, which puts another block in play; the held preview must show this
    // kind.
    const int falling = st().block.type;
    h.downBase(33, 323);
    EXPECT_EQ(p->state().queue.size(), 4u); // hold acts on release
    h.upBase(33, 323);
    ASSERT_EQ(p->state().queue.size(), 5u);
    shown = previews(p);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3]->position(), Vec2(33, 324));
    EXPECT_FLOAT_EQ(shown[3]->scale(), 0.8f);
    EXPECT_EQ(shown[3]->textureRect(), Rect(60.0f * float(falling), 0, 60, 60));
}

TEST_F(PlayReadout, EveryBlockFitsItsBoxInEveryPreviewSlot)
{
    for (bool action : {false, true}) {
        SCOPED_TRACE(action ? "action" : "classic");
        status->actionMode = action;
        PlayLayer* p = action ? startStage(9, 60) : build();
        ASSERT_NE(p->bgSprite, nullptr);
        for (int kind = 0; kind < 9; ++kind) {
            // The same kind in all five entries fills the three coming slots and the held slot,
            // which is the fifth entry.
            p->state().queue = {kind, kind, kind, kind, kind};
            p->readOuts().displayNextBlock();
            const auto shown = previews(p);
            ASSERT_EQ(shown.size(), 4u);
            for (size_t slot = 0; slot < shown.size(); ++slot) {
                // Every point of the block's picture lies on its box's dark well.
                const Rect box = worldBox(shown[slot]);
                int inked = 0, outside = 0;
                for (float y = box.origin.y; y < box.origin.y + box.size.height; y += 0.5f) {
                    for (float x = box.origin.x; x < box.origin.x + box.size.width; x += 0.5f) {
                        if (shownPixel(shown[slot], {x, y}).a < 128) {
                            continue;
                        }
                        ++inked;
                        const ShownPixel under = shownPixel(p->bgSprite, {x, y});
                        // The comparison adds 0 or 1: a background pixel with a weighted
                        // brightness above 110 is too light to belong to the dark well.
                        outside += 0.3 * under.r + 0.59 * under.g + 0.11 * under.b > 110;
                    }
                }
                // Without this, a preview that drew nothing would pass the check below.
                EXPECT_GT(inked, 40) << "kind " << kind << " slot " << slot;
                EXPECT_EQ(outside, 0) << "kind " << kind << " slot " << slot;
            }
        }
        Director::instance().reset();
    }
    // The status is a shared instance, so the mode set by the loop would otherwise stay on after
    // this test.
    status->actionMode = false;
}

TEST_F(PlayReadout, LevelBannerShowsAtMostTwoDigits)
{
    status->startLevel = 123;
    PlayLayer* p = build();
    Node* holder = findByTag(p->board().boardSprite(), ReadOuts::kTimeTag);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->children().size(), 2u);
    EXPECT_EQ(shownText(holder, "level_num", true), "23");
    EXPECT_FLOAT_EQ(holder->children()[0]->position().x, 270);
    // The step to the tens digit is the units digit's width less 25, so a digit 40 wide would put
    // the tens at 270 - 15 = 255.
    const float unitsWidth = holder->children()[0]->contentSize().width;
    EXPECT_FLOAT_EQ(holder->children()[1]->position().x, 270 - (unitsWidth - 25));
    h.stepSeconds(2.05f);
    EXPECT_EQ(findByTag(p->board().boardSprite(), ReadOuts::kTimeTag), nullptr);
}

TEST_F(PlayReadout, ReadyGoPlaysItsSoundAtHalfASecondAndStartsPlayAt2_65)
{
    writeStage(3, stageWith(60, {}));
    status->actionMode = true;
    status->stage = 3;
    build();
    auto& audio = AudioEngine::instance();
    // The waits add up to 0.45, 0.55, 2.6 and 2.7 seconds, which bracket both events by 0.05 s and
    // leave room for the step build() has already run.
    h.stepSeconds(0.45f);
    EXPECT_EQ(audio.countOf("effect sound/readygo.wav"), 0u);
    h.stepSeconds(0.1f);
    EXPECT_EQ(audio.countOf("effect sound/readygo.wav"), 1u);
    h.stepSeconds(2.05f); // 2.6 s
    EXPECT_FALSE(st().playing);
    h.stepSeconds(0.1f);
    EXPECT_TRUE(st().playing);
}

TEST_F(PlayReadout, AComboCounterOfNineteenShowsTheLastFrameAndFadesAway)
{
    PlayLayer* p = build();
    p->state().comboCount = 19;
    p->readOuts().displayComboImage();
    auto* last = SpriteFrameCache::instance().spriteFrameByName("combo_20.png");
    Sprite* combo = nullptr;
    for (const auto& c : p->designNode->children()) {
        auto* s = dynamic_cast<Sprite*>(c.get());
        if (s && last && s->displayFrame() == last) {
            combo = s;
        }
    }
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->position(), Vec2(160, 280));
    // The reference keeps the sprite alive once the fade has removed it, so its parent can still
    // be asked for.
    Ref<Sprite> keep = combo;
    h.stepSeconds(1.05f);
    EXPECT_EQ(keep->parent(), nullptr);
}

// The play backgrounds' NEXT and HOLD boxes, inside their rims, in base units.
constexpr Rect kNextBox{267, 375, 42, 52}, kHoldBox{12, 301, 42, 46};

// Where the opaque cells of a preview lie, in base units.
Rect piecePlace(const Sprite& preview, float factor)
{
    const Texture& t = *preview.texture();
    const Rect r = preview.textureRect();
    // The bounds start inside out, so the first opaque pixel found sets all four.
    int x0 = int(r.size.width), y0 = int(r.size.height), x1 = -1, y1 = -1;
    for (int y = 0; y < int(r.size.height); ++y) {
        for (int x = 0; x < int(r.size.width); ++x) {
            const size_t at = size_t((int(r.origin.y) + y) * t.pixelsWide() + int(r.origin.x) + x);
            if (t.pixels()[at * 4 + 3] > 128) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    const Size c = preview.contentSize();
    const float s = preview.scale(), px = c.width / r.size.width;
    const Vec2 at = preview.position();
    // The position is the sprite's centre, hence the half width taken off. With a content and
    // picture width of 60, scale 0.8 and opaque columns 20 to 39, the piece runs from (20 - 30) *
    // 0.8 = -8 to (40 - 30) * 0.8 = 8 around it; the + 1 below reaches the far edge of the last
    // pixel.
    const float left = at.x + (float(x0) * px - c.width / 2) * s;
    const float right = at.x + (float(x1 + 1) * px - c.width / 2) * s;
    // Picture rows count downwards while y grows upwards, so rows are subtracted from the top
    // edge.
    const float top = at.y + (c.height / 2 - float(y0) * px) * s;
    const float bottom = at.y + (c.height / 2 - float(y1 + 1) * px) * s;
    return {left / factor, bottom / factor, (right - left) / factor, (top - bottom) / factor};
}

void expectInside(const Rect& piece, const Rect& box)
{
    // The piece must keep one unit clear of each side and be nearly centred. For kNextBox, x must
    // stay within 268 to 308 with its middle at 288, give or take 1.
    EXPECT_GE(piece.minX(), box.minX() + 1);
    EXPECT_LE(piece.maxX(), box.maxX() - 1);
    EXPECT_GE(piece.minY(), box.minY() + 1);
    EXPECT_LE(piece.maxY(), box.maxY() - 1);
    EXPECT_NEAR(piece.minX() + piece.size.width / 2, box.minX() + box.size.width / 2, 1);
    EXPECT_NEAR(piece.minY() + piece.size.height / 2, box.minY() + box.size.height / 2, 1.5);
}

// The window size goes through the constructor because the harness is built with it, before SetUp
// runs.
struct PreviewFit : PlayScreen, ::testing::WithParamInterface<Size> {
    PreviewFit() : PlayScreen(GetParam()) {}
};

TEST_P(PreviewFit, TheNextAndTheHeldBlockSitInsideTheirBoxes)
{
    PlayLayer* p = build();
    for (int kind = 0; kind < 9; ++kind) {
        SCOPED_TRACE(kind);
        // The first entry is the next block and the last the held one; the small previews between
        // them are not measured here.
        p->state().queue = {kind, 0, 0, 0, kind};
        p->readOuts().displayNextBlock();
        auto shown = previews(p);
        ASSERT_EQ(shown.size(), 4u);
        expectInside(piecePlace(*shown.front(), p->geometry().factorX), kNextBox);
        expectInside(piecePlace(*shown.back(), p->geometry().factorX), kHoldBox);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PreviewFit,
                         ::testing::Values(Size{320, 480}, Size{768, 1024}, Size{1080, 1920}),
                         [](const auto& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the sizes are cast to int to avoid a decimal point, as in
                             // 320x480.
                             return std::to_string(int(param.param.width)) + "x" +
                                    std::to_string(int(param.param.height));
                         });

} // namespace
} // namespace pilo::testing
