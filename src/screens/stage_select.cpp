/*
 * Shows the stages as pages of boxes side by side under the design node and starts the one the
 * player picks. Stored grades decide how a box looks, and the first stage with a stored 0 becomes
 * openStage_, the limit that pressStage() checks for touches and focus alike. Page n carries tag n
 * + 1 and a box carries its stage number as tag, and the code finds both again through these tags.
 * currentPage_ says which page is at the origin; page turns and window changes place the pages
 * relative to it.
 */
#include "screens/stage_select.h"

#include "common/host_services.h"
#include "common/settings_keys.h"
#include "engine/actions/actions.h"
#include "engine/log.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "screens/screen_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace pilo {
namespace {

constexpr const char* kClick = "sound/button_click.mp3";
// The refusal click: a locked stage, or a page turn past either end.
constexpr const char* kRefuse = "sound/button_click.wav";
// Lengths here are in base units of the small layout; code that compares them with touch points
// multiplies by factorX or factorY first.
constexpr float kPageWidth = 320;
constexpr float kBoxSize = 47;
constexpr float kPageTurnTime = 0.3f;
constexpr float kSwipeMin = 30;
constexpr float kSwipeBandLow = 80;
constexpr float kSwipeBandHigh = 357;
constexpr int kMaxGrade = 3;

// Fills one number into a picture name: "list_action_%02d.png" with 7 gives "list_action_07.png".
// The buffer holds 63 characters and snprintf cuts what is longer.
std::string numbered(const char* pattern, int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

} // namespace

Ref<Scene> StageSelect::scene()
{
    return screens::sceneWith(create());
}

Ref<StageSelect> StageSelect::create()
{
    return createScreen<StageSelect>();
}

bool StageSelect::init()
{
    if (!Screen::init()) {
        return false;
    }
    gameStatus = GameStatus::sharedInstance();
    setTouchEnabled(true);

    addBackground(geometry().isIpad ? "list_action_bg-ipad.jpg" : "list_action_bg.jpg");
    addBottomBar();
    // The batch only lends its texture to the boxes, which are children of the pages. It and the
    // two sheets must be loaded before displayStage() asks for pictures.
    if (auto batch = SpriteBatchNode::create(addImageSuffix("list_action_box0.png"))) {
        addChild(batch, 0, kBatchTag);
    }
    loadSheet(addImageSuffix("list_action_box_all.plist"));
    loadSheet(addImageSuffix("list_action_num_all.plist"));

    // Has to be reset before the boxes are built: addStageBox() takes a stage as the open one only
    // while this is still kAllOpen, and it stays kAllOpen when no stage has a stored 0.
    openStage_ = kAllOpen;
    displayStage();
    displayMainMenu();
    return true;
}

// Null when there is no design node or the page was removed, so callers check the result.
Node* StageSelect::pageLayer(int page) const
{
    return designNode ? designNode->getChildByTag(page + 1) : nullptr;
}

void StageSelect::displayStage()
{
    auto* batch = dynamic_cast<SpriteBatchNode*>(getChildByTag(kBatchTag));
    Texture* boxTexture = batch ? batch->texture() : nullptr;
    // Pages and slots are visited in rising stage order, which makes the first stored 0 found the
    // lowest one.
    for (int i = 0; i < kPageCount; ++i) {
        auto page = Layer::create();
        page->setAnchorPoint({0, 0});
        page->setPosition(base(pagePitch_ * float(i), 0));
        designNode->addChild(page, 1, i + 1);
        for (int j = 0; j < kBoxesPerPage; ++j) {
            addStageBox(page, i, j, boxTexture);
        }
    }
}

void StageSelect::addStageBox(Node* page, int pageIndex, int slot, Texture* boxTexture)
{
    // Stages count from 1 across the pages: slot 0 of page 0 is stage 1, and slot 0 of page 1 is
    // kBoxesPerPage + 1.
    const int stage = kBoxesPerPage * pageIndex + slot + 1;
    const int stored = SettingsStore::instance().getIntegerForKey(keys::stageGrade(stage));
    // Only the pictures take the nearest grade; a stage opens on a stored 0 alone, so an
    // odd value never locks the cleared stages after it.
    const int grade = std::clamp(stored, 0, kMaxGrade);
    if (grade != stored) {
        PILO_LOGW("stages", "stage %d has stored grade %d; showing it as %d", stage, stored, grade);
    }
    // A stored -1 is drawn as grade 0 but does not open here; a stored 7 is drawn as grade 3.
    const bool opensHere = stored == 0 && openStage_ == kAllOpen;
    if (opensHere) {
        openStage_ = stage;
    }

    // The open stage is found even when its box cannot be drawn. The box is 47 base
    // units square, so on the large layout it takes twice the pixels of the picture.
    auto box = Sprite::createWithTexture(
        boxTexture, {0, 0, kBoxSize * geometry().factorX, kBoxSize * geometry().factorY});
    if (!box) {
        return;
    }
    // Four boxes to a row, filled left to right and then downwards: slot 5 is column 1, row 1, at
    // base (129, 263).
    const int column = slot % 4, row = slot / 4;
    box->setPosition(base(66.5f + 62.5f * float(column), 337.5f - 74.5f * float(row)));
    page->addChild(box, 10, stage);

    auto frame = [this](const std::string& name) {
        return Sprite::createWithSpriteFrameName(addImageSuffix(name));
    };
    const std::string colourName = numbered("list_action_box%d.png", pageIndex + 1);
    Sprite* number = screens::addSprite(box, frame(numbered("list_action_%02d.png", stage)),
                                        base(23.5f, 23.5f), 3);
    Sprite* colour =
        screens::addSprite(box, frame(colourName), base(23.5f, 24), 1, stage + kColourTagOffset);
    Sprite* mark = screens::addSprite(box, frame("list_action_clearmark.png"), base(3, 45), 5,
                                      stage + kMarkTagOffset);
    if (Sprite* highlight = screens::addSprite(box, frame("list_action_box6.png"), base(23.5f, 24),
                                               4, kHighlightTag)) {
        highlight->setVisible(false);
    }
    screens::addSprite(box, frame(numbered("list_action_star_%i.png", grade)), base(23.5f, 1), 4);

    // A cleared stage keeps its number, colour and clear mark. Grade 0 hides the three, leaving
    // the plain box and the star picture for 0.
    if (grade != 0) {
        return;
    }
    for (Sprite* s : {number, colour, mark}) {
        if (s) {
            s->setVisible(false);
        }
    }
    // The open stage gets a second colour picture at z 2, below the number at z 3, which is shown
    // again.
    if (opensHere) {
        screens::addSprite(box, frame(colourName), base(23.5f, 24), 2, stage + kMarkTagOffset);
        if (number) {
            number->setVisible(true);
        }
    }
}

void StageSelect::displayMainMenu()
{
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    if (auto home = screens::makeButton(
            addImageSuffix("result_home.png"), addImageSuffix("result_home_on.png"),
            [this](Object*) { moveToMenuScene(); }, base(160, 60))) {
        menu->addItem(home);
    }
    const std::string prev = addImageSuffix("list_action_next1.png");
    prevPageItem_ = screens::makeButton(
        prev, prev, [this](Object*) { moveToPreviousPage(); }, base(20, 240));
    if (prevPageItem_) {
        // Hidden because the list opens on its first page; setVisiblePageButton() takes over after
        // a turn.
        prevPageItem_->setVisible(false);
        menu->addItem(prevPageItem_);
    }
    const std::string next = addImageSuffix("list_action_next2.png");
    nextPageItem_ = screens::makeButton(
        next, next, [this](Object*) { moveToNextPage(); }, base(300, 240));
    if (nextPageItem_) {
        menu->addItem(nextPageItem_);
    }
    designNode->addChild(menu, 12);
}

// Slides each page to its place relative to `page`: with a pitch of 320 and page 1 as the target,
// page 0 goes to -320, page 1 to 0 and page 2 to 320. It leaves currentPage_ to the caller.
void StageSelect::turnPagesTo(int page)
{
    for (int i = 0; i < kPageCount; ++i) {
        if (Node* layer = pageLayer(i)) {
            layer->runAction(MoveTo::create(kPageTurnTime, base(pagePitch_ * float(i - page), 0)));
        }
    }
}

void StageSelect::layoutForWindow()
{
    // In a wide window the pitch is the window's width in base units, rounded up and at least 320,
    // so neighbouring pages stay out of view. A width of 1000 with factorX 2 gives 500.
    const float pitch =
        isWideLayout && visibleNode
            ? std::max(kPageWidth, std::ceil(visibleNode->contentSize().width / geometry().factorX))
            : kPageWidth;
    // An unchanged pitch leaves a running turn alone.
    if (pitch == pagePitch_) {
        return;
    }
    pagePitch_ = pitch;
    // A turn under way ends where it was going.
    for (int i = 0; i < kPageCount; ++i) {
        if (Node* layer = pageLayer(i)) {
            layer->stopAllActions();
            layer->setPosition(base(pagePitch_ * float(i - currentPage_), 0));
        }
    }
}

void StageSelect::moveToNextPage()
{
    // kPageCount - 2 is the last page with another one after it.
    if (currentPage_ <= kPageCount - 2) {
        turnPagesTo(currentPage_ + 1);
        ++currentPage_;
        // Reads currentPage_, so it must follow the change of page.
        setVisiblePageButton();
        playEffect(kClick);
    } else {
        playEffect(kRefuse);
    }
}

void StageSelect::moveToPreviousPage()
{
    if (currentPage_ >= 1) {
        turnPagesTo(currentPage_ - 1);
        --currentPage_;
        setVisiblePageButton();
        playEffect(kClick);
    } else {
        playEffect(kRefuse);
    }
}

void StageSelect::setVisiblePageButton()
{
    const bool first = currentPage_ == 0, last = currentPage_ == kPageCount - 1;
    if (prevPageItem_) {
        prevPageItem_->setVisible(!first);
    }
    if (nextPageItem_) {
        nextPageItem_->setVisible(!last);
    }
}

// Removes the pages beside the current one. Afterwards pageLayer() gives null for them, so this
// belongs to leaving the screen.
void StageSelect::cleanLayer()
{
    for (int i = 0; i < kPageCount; ++i) {
        if (i != currentPage_) {
            designNode->removeChildByTag(i + 1, true);
        }
    }
}

// Only the first touch counts, given in the design node's space. `touches` must not be empty; both
// touch handlers check that first.
Vec2 StageSelect::touchPoint(const TouchSet& touches) const
{
    return designNode->convertToNodeSpace(touches.front()->location());
}

void StageSelect::hideSelectedMark()
{
    if (selectedMark_ && selectedMark_->isVisible()) {
        selectedMark_->setVisible(false);
    }
}

void StageSelect::touchesBegan(const TouchSet& touches)
{
    if (touches.empty()) {
        return;
    }
    const Vec2 p = touchPoint(touches);
    // Kept even when no box is hit, since touchesEnded() measures the swipe from here.
    stageListTouchStart_ = p;
    Node* page = pageLayer(currentPage_);
    if (!page) {
        return;
    }
    const int first = kBoxesPerPage * currentPage_ + 1;
    for (int stage = first; stage < first + kBoxesPerPage; ++stage) {
        Node* box = page->getChildByTag(stage);
        if (box && isTouchSpriteTouchPoint(box, p)) {
            selectedMark_ = dynamic_cast<Sprite*>(box->getChildByTag(kHighlightTag));
            if (selectedMark_) {
                selectedMark_->setVisible(true);
            }
            selectedStage_ = stage;
        }
    }
}

void StageSelect::touchesEnded(const TouchSet& touches)
{
    if (touches.empty()) {
        return;
    }
    const Vec2 p = touchPoint(touches);
    const float dx = p.x - stageListTouchStart_.x;
    const bool inBand =
        p.y > kSwipeBandLow * geometry().factorY && p.y < kSwipeBandHigh * geometry().factorY;
    // A drag to the right by more than 30 base units brings the previous page, one to the left the
    // next. The release must also lie between heights 80 and 357; otherwise the touch is judged as
    // a press on a box.
    if (dx > kSwipeMin * geometry().factorX && inBand) {
        hideSelectedMark();
        setVisiblePageButton();
        moveToPreviousPage();
        return;
    }
    if (dx < -kSwipeMin * geometry().factorX && inBand) {
        hideSelectedMark();
        setVisiblePageButton();
        moveToNextPage();
        return;
    }

    Node* page = pageLayer(currentPage_);
    // Looks only on the current page, so a stage number left from another page finds no box.
    Node* box = page ? page->getChildByTag(selectedStage_) : nullptr;
    hideSelectedMark();
    // The finger must lift over the selected box; sliding off it cancels the press.
    if (!box || !isTouchSpriteTouchPoint(box, p)) {
        return;
    }
    pressStage(box->tag());
}

void StageSelect::pressStage(int stage)
{
    if (stage <= openStage_) {
        startStage(stage);
    } else {
        playEffect(kRefuse);
    }
}

// Boxes come before the menu's items. Locked stages are listed too, and pressStage() answers them
// with the refusal click.
std::vector<focus::Entry> StageSelect::focusEntries()
{
    std::vector<focus::Entry> entries;
    if (Node* page = pageLayer(currentPage_)) {
        const int first = kBoxesPerPage * currentPage_ + 1;
        for (int stage = first; stage < first + kBoxesPerPage; ++stage) {
            if (Node* box = page->getChildByTag(stage)) {
                entries.push_back({box, [this, stage] { pressStage(stage); }});
            }
        }
    }
    for (auto& e : focus::menuEntries(this)) {
        entries.push_back(std::move(e));
    }
    return entries;
}

void StageSelect::startStage(int stage)
{
    // Mode and stage are set before the host is called, so they are in place whenever the
    // call-back runs.
    gameStatus->actionMode = true;
    gameStatus->stage = stage;
    playEffect(kClick);
    // Play starts when the host hands the call-back back; until then this screen stays.
    java_showAds(CallFunc::create([this] { router().dismissAdsView(); }), this);
}

void StageSelect::moveToMenuScene()
{
    // Checked before cleanLayer(): if the router could not leave, the screen would stay up without
    // its other pages.
    if (!router().isAvailable()) {
        return;
    }
    cleanLayer();
    playEffect(kClick);
    gameStatus->actionMode = false;
    router().goMenu();
}

void StageSelect::onExit()
{
    dropDesignTree();
    // Lets go of the highlight as well, which this reference would otherwise keep after its box
    // has gone.
    selectedMark_.reset();
    Screen::onExit();
}

} // namespace pilo
