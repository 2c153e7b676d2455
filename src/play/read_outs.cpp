/*
 * Draws the numbers and pictures around the board from the current rules. Number read-outs are
 * rebuilt, not updated: the old sprite is removed by its tag and a new one is added under it.
 * Previews are cut from one strip texture into a holder node, so both build calls must come before
 * displayNextBlock can draw. The banner, ready/go and combo pictures remove themselves at the end
 * of their action sequences.
 */
#include "play/read_outs.h"

#include "common/screen.h"
#include "core/game_state.h"
#include "engine/actions/actions.h"
#include "engine/log.h"
#include "play/play_pictures.h"

#include <cstdio>

namespace pilo {
namespace {

constexpr const char* kTag = "play";

// How a number is set out: count is the most digits drawn, gap the overlap between neighbours and
// halfStep the shift left for each digit short of count, the last two in base units.
struct DigitLayout {
    int count;
    float gap;
    float halfStep;
};

DigitLayout digitLayout(int tag)
{
    switch (tag) {
    case ReadOuts::kLevelTag:
    case ReadOuts::kLinesTag:
        return {6, 2, 3.5f};
    case ReadOuts::kScoreTag:
        return {7, 2, 3};
    case ReadOuts::kResultScoreTag:
        return {7, 0, 16};
    case ReadOuts::kBestScoreTag:
        return {7, 0, 7};
    default:
        return {0, 0, 0};
    }
}

struct PreviewSlot {
    float scale;
    float x, y;
};

PreviewSlot previewSlot(size_t index)
{
    switch (index) {
    case 0:
        return {0.8f, 288, 401};
    case 1:
        return {0.4f, 288, 358};
    case 2:
        return {0.4f, 288, 326};
    default:
        return {0.8f, 33, 324}; // the held block
    }
}

void removeSprite(Node* node)
{
    if (node) {
        node->removeFromParent(true);
    }
}

} // namespace

void ReadOuts::buildPreviewStrip(Node& layer)
{
    const std::string strip = screen_.addImageSuffix("game_box_next.png");
    if (pictures_.pictureExists(strip)) {
        if (auto batch = SpriteBatchNode::create(strip)) {
            layer.addChild(batch, 0, kPreviewTextureTag);
            nodes_.strip = batch;
        }
    }
}

void ReadOuts::buildPreviewHolder()
{
    auto holder = Sprite::create();
    holder->setPosition(0, 0);
    screen_.designNode->addChild(holder, 12);
    nodes_.next = holder;
}

void ReadOuts::displayNextBlock()
{
    Node* next = nodes_.next;
    if (!next) {
        return;
    }
    // Old previews go before the strip is checked, so a missing strip leaves no stale blocks.
    next->removeAllChildren(true);
    Texture* strip = nodes_.strip ? nodes_.strip->texture() : nullptr;
    if (!strip) {
        return;
    }
    const float factorX = screen_.geometry().factorX;
    const std::vector<int>& queue = rules_.queue;
    // The last queue entry is left out, and an empty queue must not wrap to a huge size_t. Four
    // entries draw indexes 0 to 2; five draw 0, 1, 2 and 4.
    const size_t shown = queue.empty() ? 0 : queue.size() - 1;
    for (size_t i = 0; i < shown; ++i) {
        // The jump passes the loop's bound check but stays in range: reaching 3 needs shown to be
        // at least 4, so the queue has five or more entries.
        if (i == 3) {
            i = 4; // the fourth entry is never shown; a fifth is the held block
        }
        const int kind = queue[i];
        // Pictures lie side by side, 60 base units each. With factorX 2, kind 3 covers pixels 360
        // to 480; if the strip is narrower than that, the kind is skipped.
        const Rect rect(60.0f * float(kind) * factorX, 0, 60 * factorX, 60 * factorX);
        if (kind < 0 || rect.origin.x + rect.size.width > float(strip->pixelsWide()) ||
            rect.size.height > float(strip->pixelsHigh())) {
            if (pictures_.reportOnce("preview " + std::to_string(kind))) {
                PILO_LOGW(kTag, "preview strip %s has no picture for block kind %d",
                          screen_.addImageSuffix("game_box_next.png").c_str(), kind);
            }
            continue;
        }
        auto preview = Sprite::createWithTexture(strip, rect);
        const PreviewSlot slot = previewSlot(i);
        preview->setScale(slot.scale);
        preview->setPosition(screen_.base(slot.x, slot.y));
        next->addChild(preview, 7);
    }
}

// Lays digits from the units leftwards, starting left of x by halfStep for each unused place. A
// score of 1234 uses four of seven places, so its units digit is centred at x - 9 * factorX. Where
// the digit step is twice halfStep, the number stays centred at any length. A value too long for
// count loses its leading digits.
Ref<Sprite> ReadOuts::convertImg2Num(int tag, const std::string& prefix, float x, float y,
                                     unsigned value)
{
    screen_.designNode->removeChildByTag(tag, true);
    auto result = Sprite::create();
    const DigitLayout layout = digitLayout(tag);
    int n = 1;
    for (unsigned v = value / 10; v > 0 && n < layout.count; v /= 10) {
        ++n;
    }
    const float factorX = screen_.geometry().factorX;
    float cx = x + float(n - layout.count) * layout.halfStep * factorX;
    unsigned power = 1; // 10^j; at most 10^6, as no read-out has more than seven digits
    for (int j = 0; j < layout.count; ++j, power *= 10) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%u.png", prefix.c_str(), (value / power) % 10);
        if (auto digit = pictures_.frame(name)) {
            digit->setAnchorPoint({0.5f, 0});
            digit->setPosition(cx, y);
            // Leading zeros are added but hidden; the units digit stays visible so that zero shows
            // as 0.
            digit->setVisible(j == 0 || value >= power);
            result->addChild(digit);
            cx -= digit->contentSize().width - layout.gap * factorX;
        }
    }
    return result;
}

// Sets text from left to right, with x as the right edge of the first glyph. Each character names
// its frame: 5 with prefix game_score asks for game_score_5.png.
Ref<Sprite> ReadOuts::convertImg2Str(int tag, const std::string& prefix, float x, float y,
                                     const std::string& text)
{
    screen_.designNode->removeChildByTag(tag, true);
    auto result = Sprite::create();
    float cx = x;
    for (char ch : text) {
        if (auto glyph = pictures_.frame(prefix + "_" + std::string(1, ch) + ".png")) {
            glyph->setAnchorPoint({1, 0});
            glyph->setPosition(cx, y);
            result->addChild(glyph);
            cx += glyph->contentSize().width - 3 * screen_.geometry().factorX;
        }
    }
    return result;
}

// The nested call first takes the old read-out off the design node; adding the new one under the
// same tag lets the next call find it. The score and line labels do the same.
void ReadOuts::displayLevelLabel()
{
    const float fx = screen_.geometry().factorX, fy = screen_.geometry().factorY;
    screen_.designNode->addChild(
        convertImg2Num(kLevelTag, "game_score", 52 * fx, 263 * fy, unsigned(rules_.level)), 2,
        kLevelTag);
}

void ReadOuts::displayScoreLabel()
{
    const float fx = screen_.geometry().factorX, fy = screen_.geometry().factorY;
    screen_.designNode->addChild(
        convertImg2Num(kScoreTag, "game_score", 52 * fx, 223 * fy, unsigned(rules_.score)), 2,
        kScoreTag);
}

void ReadOuts::displayLineLabel()
{
    const float fx = screen_.geometry().factorX, fy = screen_.geometry().factorY;
    // An action stage puts the lines at 263, the height displayLevelLabel uses; otherwise they sit
    // below the score.
    const float y = rules_.actionMode ? 263 : 183;
    screen_.designNode->addChild(
        convertImg2Num(kLinesTag, "game_score", 52 * fx, y * fy, unsigned(rules_.remainLines)), 2,
        kLinesTag);
}

void ReadOuts::displayLabelImage(Node& board)
{
    const float fx = screen_.geometry().factorX, fy = screen_.geometry().factorY;
    auto panel = Sprite::create();
    panel->setContentSize({320 * fx, 126 * fy});
    panel->setPosition(screen_.base(160, 240));
    if (auto text = pictures_.picture("level_txt.png")) {
        text->setPosition(screen_.base(95, 0));
        panel->addChild(text, 12);
    }
    auto digits = Sprite::create();
    digits->setContentSize({130 * fx, 96 * fy});
    digits->setPosition(0, 0);
    panel->addChild(digits, 12, kTimeTag);

    const int level = rules_.level;
    float cx = 270 * fx;
    // Units first, then tens only from level 10 on: 7 gives one digit, 12 gives 2 and then 1 to
    // its left. At most two are drawn, so 112 would read 12.
    for (int p = 0, power = 1; p < 2 && (p == 0 || level >= power); ++p, power *= 10) {
        char name[32];
        std::snprintf(name, sizeof name, "level_num_%d.png", (level / power) % 10);
        if (auto digit = pictures_.frame(name)) {
            digit->setAnchorPoint({1, 0});
            digit->setPosition(cx, 0);
            digits->addChild(digit);
            cx -= digit->contentSize().width - 25 * fx;
        }
    }
    board.addChild(panel, 9);
    panel->runAction(Sequence::create({DelayTime::create(2.0f), CallFuncN::create(removeSprite)}));
}

void ReadOuts::displayReadyGoImage(Node& board, std::function<void()> sound,
                                   std::function<void()> go)
{
    // Makes a new action per call, since two sprites cannot share a running one. Fall and rebound
    // add up to 310 units down, from 490 to 180.
    const auto drop = [this] {
        return EaseBounceOut::create(
            Sequence::create({MoveBy::create(0.3f, screen_.base(0, -360)),
                              MoveBy::create(0.15f, screen_.base(0, 50))}));
    };
    // Placeholders keep the timeline (and the start of play) when a picture is missing.
    Ref<Sprite> ready = pictures_.pictureOrEmpty("game_ready.png");
    ready->setPosition(screen_.base(102, 490));
    board.addChild(ready, 9);
    ready->runAction(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create(std::move(sound)), drop(),
                          DelayTime::create(0.5f), CallFuncN::create(removeSprite)}));

    Ref<Sprite> goSprite = pictures_.pictureOrEmpty("game_go.png");
    goSprite->setPosition(screen_.base(100, 490));
    board.addChild(goSprite, 9);
    // READY is gone at 0.5 + 0.45 + 0.5 = 1.45 s; GO starts to fall at 1.7 s and calls go 0.95 s
    // later.
    goSprite->runAction(Sequence::create({DelayTime::create(1.7f), drop(), DelayTime::create(0.5f),
                                          CallFuncN::create([go = std::move(go)](Node* n) {
                                              removeSprite(n);
                                              go();
                                          })}));
}

void ReadOuts::displayComboImage()
{
    if (rules_.playEnded) {
        return; // the fix that made it ended the level: its banner says more
    }
    char name[32];
    // A comboCount of 1 asks for combo_02.png.
    std::snprintf(name, sizeof name, "combo_%02d.png", rules_.comboCount + 1);
    auto combo = pictures_.frame(name);
    if (!combo) {
        return;
    }
    combo->setPosition(screen_.base(160, 280));
    screen_.designNode->addChild(combo, 9, kComboTag);
    Node* design = screen_.designNode;
    combo->runAction(Sequence::create({FadeOut::create(1.0f), CallFuncN::create([design](Node* n) {
                                           if (n) {
                                               design->removeChild(n, true);
                                           }
                                       })}));
}

void ReadOuts::removeCombos()
{
    Node* design = screen_.designNode;
    // A new combo does not replace one still fading, so several may carry the tag at once.
    while (Node* combo = design->getChildByTag(kComboTag)) {
        design->removeChild(combo, true);
    }
}

} // namespace pilo
