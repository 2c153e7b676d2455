#pragma once

#include "common/focus_ring.h"
#include "common/screen.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace pilo {

// The stage select: five pages of sixteen stage boxes built from the stored grades.
// Stages open one after another; a swipe or the arrows turn the pages.
class StageSelect : public Screen, public focus::FocusOrder {
public:
    static constexpr int kPageCount = 5;
    static constexpr int kBoxesPerPage = 16;
    static constexpr int kBatchTag = 1;
    static constexpr int kHighlightTag = 500;
    static constexpr int kColourTagOffset = 100;
    static constexpr int kMarkTagOffset = 200;
    // Every stage has a grade.
    static constexpr int kAllOpen = 81;

    static Ref<Scene> scene();
    static Ref<StageSelect> create();
    ~StageSelect() override = default;
    bool init() override;
    void onExit() override;

    void touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;

    void displayStage();
    void displayMainMenu();
    void moveToMenuScene();
    void moveToPreviousPage();
    void moveToNextPage();
    void setVisiblePageButton();
    void cleanLayer();
    // What a tap on a box of the current page does: opens an open stage, refuses the rest.
    void pressStage(int stage);
    // The boxes of the current page, then the page arrows and the home button.
    std::vector<focus::Entry> focusEntries() override;

    int currentPage() const { return currentPage_; }
    int openStage() const { return openStage_; }
    int selectedStage() const { return selectedStage_; }
    MenuItem* prevPageItem() const { return prevPageItem_; }
    MenuItem* nextPageItem() const { return nextPageItem_; }
    // The page layer of page i (0..4), or null.
    Node* pageLayer(int page) const;

protected:
    void layoutForWindow() override;

private:
    void addStageBox(Node* page, int pageIndex, int slot, Texture* boxTexture);
    void startStage(int stage);
    Vec2 touchPoint(const TouchSet& touches) const;
    void hideSelectedMark();
    void turnPagesTo(int page);

    GameStatus* gameStatus = nullptr;
    int currentPage_ = 0;
    // Base units from one page to the next: a portrait screen's width, or a wide
    // window's, so the pages beside the current one are off the window.
    float pagePitch_ = 320;
    int openStage_ = kAllOpen;
    int selectedStage_ = 0;
    // Held, so a mark on a page that cleanLayer dropped is still safe to hide.
    Ref<Sprite> selectedMark_;
    Ref<MenuItem> prevPageItem_;
    Ref<MenuItem> nextPageItem_;
    Vec2 stageListTouchStart_;
};

} // namespace pilo
