#pragma once

#include "common/back_target.h"
#include "common/screen.h"
#include "engine/menu.h"
#include "engine/scene.h"

#include <string>

namespace pilo {

// The desktop's own best scores, opened by HIGH SCORE: the classic best and the local
// top ten with their dates, and the action stages' grades and best times, a page of
// sixteen at a time. Back (escape, home) returns to the menu.
class BestScores : public Screen, public BackTarget {
public:
    static constexpr int kStagesPerPage = 16;
    static constexpr int kPageCount = 5;

    static Ref<Scene> scene();
    static Ref<BestScores> create();
    ~BestScores() override = default;
    bool init() override;
    void onExit() override;
    void goBack() override;

    void showPage(int page);
    int page() const { return page_; }
    MenuItem* prevPageItem() const { return nodes_.prev; }
    MenuItem* nextPageItem() const { return nodes_.next; }

    // What the screen prints with its digit pictures: "2026-12-24", "45s".
    static std::string dateText(int yyyymmdd);
    static std::string timeText(int seconds);

private:
    Ref<Node> number(const std::string& text, float scale) const;
    void showClassic();

    int page_ = 0;
    // The nodes it reaches again, held by count and let go of together on exit; only
    // descendants of the screen.
    struct Nodes {
        Ref<Node> stagesLayer;
        Ref<MenuItem> prev;
        Ref<MenuItem> next;
    } nodes_;
};

} // namespace pilo
