#include "engine/audio_engine.h"
#include "play_screen_fixture.h"

namespace pilo::testing {
namespace {

using PlayReadout = PlayScreen;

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
    const NumberCase cases[] = {
        {7, "game_score", 52, 0, "0", 52 - 6 * 3, 14 - 2},
        {7, "game_score", 52, 1234567, "1234567", 52, 14 - 2},
        {7, "game_score", 52, 12345678, "2345678", 52, 14 - 2},
        {8, "game_score", 52, 5, "5", 52 - 5 * 3.5f, 14 - 2},
        {10, "result_score", 252, 1500, "1500", 252 - 3 * 16, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto r = p->convertImg2Num(c.tag, c.prefix, c.x, 100, c.value);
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
    auto r = p->convertImg2Num(9, "game_score", 10, 10, 42);
    EXPECT_TRUE(r->children().empty());
    EXPECT_EQ(p->designNode->getChildByTag(9), nullptr);
}

TEST_F(PlayReadout, HudReadOutsReplaceTheirPredecessors)
{
    PlayLayer* p = build();
    status->score = 345;
    p->displayScoreLabel();
    p->displayScoreLabel();
    int scoreNodes = 0;
    for (const auto& c : p->designNode->children()) {
        scoreNodes += c->tag() == PlayLayer::kScoreTag;
    }
    EXPECT_EQ(scoreNodes, 1);
    EXPECT_EQ(readOut(PlayLayer::kScoreTag), "345");
    EXPECT_EQ(readOut(PlayLayer::kLevelTag), "1");
    EXPECT_EQ(readOut(PlayLayer::kLinesTag), "5"); // level 1 asks for five lines
}

TEST_F(PlayReadout, TextReadOutsRunLeftToRight)
{
    PlayLayer* p = build();
    digitFrames("game_score", 14);
    putFrame("game_score_:.png", 6, 20);
    auto r = p->convertImg2Str(9, "game_score", 26, 165, "12:05");
    ASSERT_EQ(r->children().size(), 5u);
    EXPECT_EQ(shownText(r, "game_score", false), "12:05");
    EXPECT_FLOAT_EQ(r->children()[1]->position().x, 26 + 11);
    EXPECT_FLOAT_EQ(r->children()[2]->position().x, 26 + 22);
    EXPECT_FLOAT_EQ(r->children()[3]->position().x, 26 + 22 + 3);
}

std::vector<Sprite*> previews(PlayLayer* p)
{
    std::vector<Sprite*> out;
    for (const auto& c : p->nextBlockNode->children()) {
        out.push_back(dynamic_cast<Sprite*>(c.get()));
    }
    return out;
}

TEST_F(PlayReadout, PreviewsShowThreeComingBlocksAndTheHeldOneOnceThereIsOne)
{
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

    ASSERT_TRUE(h.stepUntil([&] { return status->playing; }));
    const int falling = status->blockType;
    h.downBase(33, 323);
    EXPECT_EQ(p->blockQueue.size(), 4u); // hold acts on release
    h.upBase(33, 323);
    ASSERT_EQ(p->blockQueue.size(), 5u);
    shown = previews(p);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3]->position(), Vec2(33, 324));
    EXPECT_FLOAT_EQ(shown[3]->scale(), 0.8f);
    EXPECT_EQ(shown[3]->textureRect(), Rect(60.0f * float(falling), 0, 60, 60));
}

TEST_F(PlayReadout, LevelBannerShowsAtMostTwoDigits)
{
    status->level = 123;
    PlayLayer* p = build();
    Node* holder = findByTag(p->boardSprite, PlayLayer::kTimeTag);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->children().size(), 2u);
    EXPECT_EQ(shownText(holder, "level_num", true), "23");
    EXPECT_FLOAT_EQ(holder->children()[0]->position().x, 270);
    const float unitsWidth = holder->children()[0]->contentSize().width;
    EXPECT_FLOAT_EQ(holder->children()[1]->position().x, 270 - (unitsWidth - 25));
    h.stepSeconds(2.05f);
    EXPECT_EQ(findByTag(p->boardSprite, PlayLayer::kTimeTag), nullptr);
}

TEST_F(PlayReadout, ReadyGoPlaysItsSoundAtHalfASecondAndStartsPlayAt2_65)
{
    writeStage(3, stageWith(60, {}));
    status->actionMode = true;
    status->stage = 3;
    build();
    auto& audio = AudioEngine::instance();
    h.stepSeconds(0.45f);
    EXPECT_EQ(audio.countOf("effect sound/readygo.wav"), 0u);
    h.stepSeconds(0.1f);
    EXPECT_EQ(audio.countOf("effect sound/readygo.wav"), 1u);
    h.stepSeconds(2.05f); // 2.6 s
    EXPECT_FALSE(status->playing);
    h.stepSeconds(0.1f);
    EXPECT_TRUE(status->playing);
}

TEST_F(PlayReadout, AComboCounterOfNineteenShowsTheLastFrameAndFadesAway)
{
    PlayLayer* p = build();
    p->comboCount = 19;
    p->displayComboImage();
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
    Ref<Sprite> keep = combo;
    h.stepSeconds(1.05f);
    EXPECT_EQ(keep->parent(), nullptr);
}

} // namespace
} // namespace pilo::testing
