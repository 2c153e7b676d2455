/*
 * Builds the pictures around the board: the background, block previews, number read-outs, level
 * panel and falling ready and go pictures. Game::init calls displayGameBgImage first; it places
 * the board, loads the sprite sheets and makes the preview holder, so the read-outs drawn
 * afterwards can find their digits by frame name. A read-out is not edited in place: its tagged
 * node is thrown away and a new one is built from the current rules state. The go picture's action
 * sequence ends by calling startGame, so cutting that sequence short keeps play from beginning.
 */
#include "engine/actions/actions.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "play/play_layer.h"

#include <array>
#include <cstdio>

namespace pilo {
namespace {

constexpr const char* kTag = "play";

// Loaded in this order; later screens find their frames by name.
constexpr std::array<const char*, 8> kSheets{"game_box_all",   "combo_all",        "level_num_all",
                                             "game_score_all", "game_score_s_all", "high_score_all",
                                             "best_score_all", "result_score_all"};

// How convertImg2Num sets one read-out: the most digits it draws, the overlap between neighbouring
// digits, and the shift for each digit the number falls short of that count. Gap and shift are
// scaled by factorX when used.
struct DigitLayout {
    int count;
    float gap;
    float halfStep;
};

// An unknown tag gets a count of 0, which makes convertImg2Num return an empty sprite.
DigitLayout digitLayout(int tag)
{
    switch (tag) {
    case PlayLayer::kLevelTag:
    case PlayLayer::kLinesTag:
        return {6, 2, 3.5f};
    case PlayLayer::kScoreTag:
        return {7, 2, 3};
    case PlayLayer::kResultScoreTag:
        return {7, 0, 16};
    case PlayLayer::kBestScoreTag:
        return {7, 0, 7};
    default:
        return {0, 0, 0};
    }
}

struct PreviewSlot {
    float scale;
    float x, y;
};

// The next block is drawn at twice the scale of the two after it. Index 3 never arrives here,
// because displayNextBlock jumps from 2 to 4.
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

} // namespace

void PlayLayer::displayGameBgImage()
{
    const bool action = state().actionMode;
    const char* bg = action ? (isIpad ? "game_bg_action-ipad.jpg" : "game_bg_action.jpg")
                            : (isIpad ? "game_bg_classic-ipad.jpg" : "game_bg_classic.jpg");
    if (auto s = picture(bg)) {
        s->setPosition(base(160, 240));
        designNode->addChild(s, 0);
        bgSprite = s;
        keepWideVariant(s, bg);
    }

    createBoardSprite();

    const std::string strip = addImageSuffix("game_box_next.png");
    if (pictureExists(strip)) {
        // No sprite is put into this batch here. It carries the strip's texture, which
        // displayNextBlock finds through the tag, so it has to be added before the first call
        // below.
        if (auto batch = SpriteBatchNode::create(strip)) {
            addChild(batch, 0, kPreviewTextureTag);
        }
    }

    loadSheets();

    // A lasting parent for the previews: displayNextBlock empties and refills it, and does nothing
    // while it is null.
    auto holder = Sprite::create();
    holder->setPosition(0, 0);
    designNode->addChild(holder, 12);
    nextBlockNode = holder;

    displayNextBlock();
    createJoystick();
}

void PlayLayer::loadSheets()
{
    auto& files = FileUtils::instance();
    for (const char* sheet : kSheets) {
        const std::string plist = addImageSuffix(std::string(sheet) + ".plist");
        if (!files.isFileExist(files.fullPathForFilename(plist))) {
            PILO_LOGW(kTag, "sheet %s is missing; its pictures are left out", plist.c_str());
            continue;
        }
        // A sheet that does not read is reported by the cache.
        loadSheet(plist, addImageSuffix(std::string(sheet) + ".pvr.ccz"));
    }
}

void PlayLayer::displayNextBlock()
{
    if (!nextBlockNode) {
        return;
    }
    // Emptied before the strip is looked up, so without a strip no stale previews stay on screen.
    nextBlockNode->removeAllChildren(true);
    auto* batch = dynamic_cast<SpriteBatchNode*>(getChildByTag(kPreviewTextureTag));
    Texture* strip = batch ? batch->texture() : nullptr;
    if (!strip) {
        return;
    }
    const std::vector<int>& queue = state().queue;
    // The last entry is left out of the count. A queue of four shows entries 0, 1 and 2.
    const size_t shown = queue.empty() ? 0 : queue.size() - 1;
    for (size_t i = 0; i < shown; ++i) {
        if (i == 3) {
            // The jump passes the loop's own test but stays in range, because shown is one less
            // than the size: with five entries shown is 4, and index 4 is the last one.
            i = 4; // the fourth entry is never shown; a fifth is the held block
        }
        const int kind = queue[i];
        // Each kind has a cell 60 units wide in the strip. With factorX at 2, kind 2 starts at
        // pixel 240 and needs a strip at least 360 pixels wide; a kind that reaches past the edge
        // is skipped below.
        const Rect rect(60.0f * float(kind) * factorX, 0, 60 * factorX, 60 * factorX);
        if (kind < 0 || rect.origin.x + rect.size.width > float(strip->pixelsWide()) ||
            rect.size.height > float(strip->pixelsHigh())) {
            // The previews are rebuilt on every call, so the set limits the warning to one for
            // each kind.
            if (reportedMissing_.insert("preview " + std::to_string(kind)).second) {
                PILO_LOGW(kTag, "preview strip %s has no picture for block kind %d",
                          addImageSuffix("game_box_next.png").c_str(), kind);
            }
            continue;
        }
        auto preview = Sprite::createWithTexture(strip, rect);
        const PreviewSlot slot = previewSlot(i);
        preview->setScale(slot.scale);
        preview->setPosition(base(slot.x, slot.y));
        nextBlockNode->addChild(preview, 7);
    }
}

void PlayLayer::displayHoldButton()
{
    // Never drawn: its rectangle is where a tap holds the block.
    Ref<Sprite> hold = pictureOrEmpty("hold_off.png");
    // One unit below the held block's preview slot, so the tap area lies over the picture of the
    // held block.
    hold->setPosition(base(33, 323));
    hold->setVisible(false);
    designNode->addChild(hold, 0);
    holdButton = hold;
}

// Returns the new read-out without adding it; the caller must add it to designNode under the same
// tag, or the next call cannot find and remove it. Digits are laid from the ones place leftwards.
Ref<Sprite> PlayLayer::convertImg2Num(int tag, const std::string& prefix, float x, float y,
                                      unsigned value)
{
    designNode->removeChildByTag(tag, true);
    auto result = Sprite::create();
    const DigitLayout layout = digitLayout(tag);
    int n = 1;
    // Counts the digits of the value, at least 1 and at most layout.count; zero counts as one
    // digit.
    for (unsigned v = value / 10; v > 0 && n < layout.count; v /= 10) {
        ++n;
    }
    // A short number moves its ones digit left so that it stays about centred. Level 42 has 2 of 6
    // digits, so the shift is (2 - 6) * 3.5 = -14 units; a full-width number starts at x itself.
    float cx = x + float(n - layout.count) * layout.halfStep * factorX;
    unsigned power = 1; // 10^j; at most 10^6, as no read-out has more than seven digits
    for (int j = 0; j < layout.count; ++j, power *= 10) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%u.png", prefix.c_str(), (value / power) % 10);
        if (auto digit = frame(name)) {
            digit->setAnchorPoint({0.5f, 0});
            digit->setPosition(cx, y);
            // Leading zeros are created but hidden. The ones digit is always visible, so a value
            // of 0 reads as 0.
            digit->setVisible(j == 0 || value >= power);
            result->addChild(digit);
            cx -= digit->contentSize().width - layout.gap * factorX;
        }
    }
    return result;
}

// As with convertImg2Num, the caller adds the result under the tag. The first glyph's right edge
// sits at x and the text runs on to the right; a character without a frame is dropped and takes no
// room.
Ref<Sprite> PlayLayer::convertImg2Str(int tag, const std::string& prefix, float x, float y,
                                      const std::string& text)
{
    designNode->removeChildByTag(tag, true);
    auto result = Sprite::create();
    float cx = x;
    for (char ch : text) {
        if (auto glyph = frame(prefix + "_" + std::string(1, ch) + ".png")) {
            glyph->setAnchorPoint({1, 0});
            glyph->setPosition(cx, y);
            result->addChild(glyph);
            cx += glyph->contentSize().width - 3 * factorX;
        }
    }
    return result;
}

void PlayLayer::displayLevelLabel()
{
    // The argument is evaluated before addChild runs, so the old read-out is gone before the new
    // one takes its tag.
    designNode->addChild(convertImg2Num(kLevelTag, "game_score", 52 * factorX, 263 * factorY,
                                        unsigned(state().level)),
                         2, kLevelTag);
}

void PlayLayer::displayScoreLabel()
{
    designNode->addChild(convertImg2Num(kScoreTag, "game_score", 52 * factorX, 223 * factorY,
                                        unsigned(state().score)),
                         2, kScoreTag);
}

void PlayLayer::displayLineLabel()
{
    // Game::init draws the level and score read-outs only in classic mode, so in action mode the
    // line count moves up to the level's height.
    const float y = state().actionMode ? 263 : 183;
    designNode->addChild(convertImg2Num(kLinesTag, "game_score", 52 * factorX, y * factorY,
                                        unsigned(state().remainLines)),
                         2, kLinesTag);
}

void PlayLayer::displayLabelImage()
{
    auto panel = Sprite::create();
    panel->setContentSize({320 * factorX, 126 * factorY});
    panel->setPosition(base(160, 240));
    if (auto text = picture("level_txt.png")) {
        text->setPosition(base(95, 0));
        panel->addChild(text, 12);
    }
    auto digits = Sprite::create();
    digits->setContentSize({130 * factorX, 96 * factorY});
    digits->setPosition(0, 0);
    panel->addChild(digits, 12, kTimeTag);

    const int level = state().level;
    float cx = 270 * factorX;
    // Draws the ones digit, then the tens digit to its left if the level has one: level 7 stops
    // after one digit, level 12 draws 2 and then 1.
    for (int p = 0, power = 1; p < 2 && (p == 0 || level >= power); ++p, power *= 10) {
        char name[32];
        std::snprintf(name, sizeof name, "level_num_%d.png", (level / power) % 10);
        if (auto digit = frame(name)) {
            digit->setAnchorPoint({1, 0});
            digit->setPosition(cx, 0);
            digits->addChild(digit);
            cx -= digit->contentSize().width - 25 * factorX;
        }
    }
    boardSprite->addChild(panel, 9);
    panel->runAction(Sequence::create(
        {DelayTime::create(2.0f), CallFuncN::create([this](Node* n) { removeSprite(n); })}));
    // The same two seconds as the panel's delay, so ready and go begin as the panel leaves.
    scheduleOnce(&Game::displayReadyGoImage, 2.0f);
}

void PlayLayer::displayReadyGoImage(float)
{
    if (stageUnusable) {
        return; // on the way back to the stage select
    }
    // Falls 360 units and climbs back 50 in 0.45 s, so a picture starting at 490 rests at 180.
    // Each call makes a new action, one for each picture.
    const auto drop = [this] {
        return EaseBounceOut::create(Sequence::create(
            {MoveBy::create(0.3f, base(0, -360)), MoveBy::create(0.15f, base(0, 50))}));
    };
    // Placeholders keep the timeline (and the start of play) when a picture is missing.
    Ref<Sprite> ready = pictureOrEmpty("game_ready.png");
    ready->setPosition(base(102, 490));
    boardSprite->addChild(ready, 9);
    ready->runAction(Sequence::create(
        {DelayTime::create(0.5f), CallFunc::create([this] { playSound(); }), drop(),
         DelayTime::create(0.5f), CallFuncN::create([this](Node* n) { removeSprite(n); })}));

    Ref<Sprite> go = pictureOrEmpty("game_go.png");
    go->setPosition(base(100, 490));
    boardSprite->addChild(go, 9);
    // Go starts falling at 1.7 s, after ready has been removed at 1.45 s, and play starts at 1.7 +
    // 0.45 + 0.5 = 2.65 s.
    go->runAction(Sequence::create({DelayTime::create(1.7f), drop(), DelayTime::create(0.5f),
                                    CallFuncN::create([this](Node* n) {
                                        removeSprite(n);
                                        startGame();
                                    })}));
}

void PlayLayer::displayComboImage()
{
    if (state().playEnded) {
        return; // the fix that made it ended the level: its banner says more
    }
    char name[32];
    // The picture number is one above the count: a comboCount of 1 shows combo_02.png.
    std::snprintf(name, sizeof name, "combo_%02d.png", state().comboCount + 1);
    auto combo = frame(name);
    if (!combo) {
        return;
    }
    combo->setPosition(base(160, 280));
    // The tag lets startEndAnimation remove a combo that is still fading when the level ends.
    designNode->addChild(combo, 9, kComboTag);
    combo->runAction(Sequence::create(
        {FadeOut::create(1.0f), CallFuncN::create([this](Node* n) { spriteMoveFinished(n); })}));
}

} // namespace pilo
