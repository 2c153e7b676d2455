/*
 * Draws the locally stored classic scores and stage results with digit pictures in place of a
 * font. init() lays out the fixed part once: background, classic scores, and the buttons. The
 * stage grid is a separate layer that showPage() discards and rebuilds for each page. Texts are
 * first formed as strings and then turned into rows of sprites by number(), so they may use only
 * characters that have a picture.
 */
#include "screens/best_scores_screen.h"

#include "common/key_caps.h"
#include "common/local_scores.h"
#include "common/settings_keys.h"
#include "engine/resources/settings_store.h"
#include "screens/screen_parts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pilo {
namespace {

constexpr const char* kClick = "sound/button_click.mp3";

std::string pictureFor(char c)
{
    switch (c) {
    case '-':
        return "num_dash.png";
    case '.':
        return "num_dot.png";
    case 's':
        return "num_s.png";
    // Meant for digits: '7' gives num_7.png.
    default:
        return std::string("num_") + c + ".png";
    }
}

} // namespace

Ref<Scene> BestScores::scene()
{
    return screens::sceneWith(create());
}

Ref<BestScores> BestScores::create()
{
    return createScreen<BestScores>();
}

std::string BestScores::dateText(int d)
{
    if (d <= 0) {
        return "-";
    }
    char buf[16];
    // Splits the packed number by decimal places: 20261224 gives 2026 from the division by 10000,
    // 12 from d / 100 % 100 and 24 from the remainder.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
    return buf;
}

std::string BestScores::timeText(int seconds)
{
    return seconds > 0 ? std::to_string(seconds) + "s" : "-";
}

bool BestScores::init()
{
    if (!Screen::init()) {
        return false;
    }
    const bool korean = getLocale() == 1;
    const char* picture =
        korean ? (geometry().isIpad ? "best_scores_kr-ipad.jpg" : "best_scores_kr.jpg")
               : (geometry().isIpad ? "best_scores_en-ipad.jpg" : "best_scores_en.jpg");
    addBackground(picture);
    addBottomBar();
    showClassic();

    auto menu = Menu::create();
    menu->setPosition(0, 0);
    const std::string prev = addImageSuffix("list_action_next1.png");
    const std::string next = addImageSuffix("list_action_next2.png");
    // The callback reads page_ when pressed, not when built, so one button serves all pages.
    if (auto item = screens::makeButton(
            prev, prev, [this](Object*) { showPage(page_ - 1); }, base(24, 150))) {
        menu->addItem(item);
        nodes_.prev = item;
    }
    if (auto item = screens::makeButton(
            next, next, [this](Object*) { showPage(page_ + 1); }, base(296, 150))) {
        menu->addItem(item);
        nodes_.next = item;
    }
    if (auto home = screens::makeButton(
            addImageSuffix("result_home.png"), addImageSuffix("result_home_on.png"),
            [this](Object*) { goBack(); }, base(160, 34))) {
        menu->addItem(home);
    }
    designNode->addChild(menu, 3);
    // Comes after the page buttons are stored, because showPage() also sets their visibility. No
    // stage layer exists yet, so this first call makes no click.
    showPage(0);
    return true;
}

Ref<Node> BestScores::number(const std::string& text, float scale) const
{
    std::vector<Ref<Node>> pictures;
    for (char c : text) {
        pictures.push_back(Sprite::create(addImageSuffix(pictureFor(c))));
    }
    auto row = pictureRow(pictures, 0);
    row->setScale(scale);
    return row;
}

void BestScores::showClassic()
{
    auto& store = SettingsStore::instance();
    // A negative stored score is shown as 0.
    const int best = std::max(0, store.getIntegerForKey(keys::kBestScore, 0));
    auto shown = number(std::to_string(best), 1.6f);
    shown->setPosition(base(200, 400));
    designNode->addChild(shown, 2);

    const auto top = local_scores::topTen(store);
    for (size_t i = 0; i < top.size(); ++i) {
        // Two columns of five, filled downwards: the eighth entry, i = 7, goes to x 234 and y 348
        // - 42 = 306.
        const float x = i < 5 ? 86 : 234, y = 348 - 21 * float(i % 5);
        auto rank = number(std::to_string(i + 1) + ".", 0.7f);
        rank->setPosition(base(x - 60, y));
        designNode->addChild(rank, 2);
        auto score = number(std::to_string(top[i].score), 0.8f);
        score->setPosition(base(x - 18, y));
        designNode->addChild(score, 2);
        auto date = number(dateText(top[i].date), 0.55f);
        date->setPosition(base(x + 40, y));
        designNode->addChild(date, 2);
    }
}

void BestScores::showPage(int page)
{
    // A page outside 0..4 is ignored, leaving the current one on show.
    if (page < 0 || page >= kPageCount) {
        return;
    }
    if (page != page_ && nodes_.stagesLayer) {
        playEffect(kClick);
    }
    page_ = page;
    if (nodes_.stagesLayer) {
        nodes_.stagesLayer->removeFromParent(true);
    }
    auto layer = Node::create();
    auto& store = SettingsStore::instance();
    // Stages count from 1, so page 2 starts at 33 and its range reads 33-48.
    const int first = page * kStagesPerPage + 1;
    auto range =
        number(std::to_string(first) + "-" + std::to_string(first + kStagesPerPage - 1), 0.8f);
    range->setPosition(base(250, 232));
    layer->addChild(range);
    for (int i = 0; i < kStagesPerPage; ++i) {
        const int stage = first + i;
        // Four stages to a row: i = 6 lands in the third column of the second row, at x 180 and y
        // 166.
        const float x = 56 + 62 * float(i % 4), y = 202 - 36 * float(i / 4);
        auto label = number(std::to_string(stage), 0.6f);
        label->setPosition(base(x - 20, y + 6));
        layer->addChild(label);
        // Odd stored grades are drawn within 0..3, as the stage select draws them.
        const int grade = std::clamp(store.getIntegerForKey(keys::stageGrade(stage), 0), 0, 3);
        // Three stars are placed whatever the grade; a grade of 2 lights the first two.
        for (int s = 0; s < 3; ++s) {
            if (auto star = Sprite::create(
                    addImageSuffix(s < grade ? "best_star_on.png" : "best_star_off.png"))) {
                star->setPosition(base(x - 2 + 11 * float(s), y + 6));
                layer->addChild(star);
            }
        }
        // A stage without a grade shows a dash, even if a time is stored for it.
        const int best = grade > 0 ? store.getIntegerForKey(keys::stageBest(stage), 0) : 0;
        auto time = number(timeText(best), 0.55f);
        time->setPosition(base(x + 8, y - 8));
        layer->addChild(time);
    }
    designNode->addChild(layer, 2);
    nodes_.stagesLayer = layer;
    // The button that would lead past either end is hidden: the previous one on page 0, the next
    // one on page 4.
    if (nodes_.prev) {
        nodes_.prev->setVisible(page > 0);
    }
    if (nodes_.next) {
        nodes_.next->setVisible(page < kPageCount - 1);
    }
}

void BestScores::goBack()
{
    // With the router unavailable the press is dropped whole, click sound included.
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    router().goMenu();
}

void BestScores::onExit()
{
    dropDesignTree();
    // The counted references would keep the buttons and the stage layer alive after the design
    // tree is dropped, so they are released here, before the base class finishes the exit.
    nodes_ = {};
    Screen::onExit();
}

} // namespace pilo
