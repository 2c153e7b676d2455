/*
 * Runs the timed side of an action stage: it reads the stage file into the rules and the board,
 * draws the time bar and label, and turns the time left into a grade and a best time. The rules
 * object holds the clock values that the display and the grade are read from. loadStage comes
 * before displayStageTimer, because a failed load sets the flag that keeps the timer off the
 * screen. storeStageResult relies on the grade that computeStageGrade left behind.
 */
#include "play/stage_clock.h"

#include "common/screen.h"
#include "common/settings_keys.h"
#include "core/game_state.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "play/board_view.h"
#include "play/play_pictures.h"
#include "play/read_outs.h"
#include "play/stage_file.h"

#include <algorithm>
#include <cstdio>

namespace pilo {
namespace {

// The cell sheet holds game_box_01 to game_box_12: colours 0 to 11.
constexpr int kStageColours = 12;

} // namespace

// Colours count from 0 but picture names from 1: colour 0 looks for game_box_01.png and colour 11
// for game_box_12.png.
bool StageClock::colourHasPicture(int colour) const
{
    if (colour < 0 || colour >= kStageColours) {
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, "game_box_%02d.png", colour + 1);
    return SpriteFrameCache::instance().spriteFrameByName(screen_.addImageSuffix(name)) != nullptr;
}

bool StageClock::loadStage()
{
    const auto stage = readStageFile(stageFileName(rules_.stage),
                                     [this](int colour) { return colourHasPicture(colour); });
    if (!stage) {
        stageUnusable_ = true;
        return false;
    }
    // Reached only with a usable stage, so a failed load leaves the rules and the board as they
    // were. refreshCell is given no colour, so the rules get theirs first.
    for (const StageCell& c : stage->cells) {
        rules_.setCell(c.row, c.column, c.colour);
        board_.refreshCell(c.row, c.column);
    }
    rules_.setStageTime(float(stage->time));
    return true;
}

void StageClock::displayStageTimer()
{
    if (stageUnusable_) {
        return;
    }
    rules_.stagePercentage = 100;
    if (auto bar = pictures_.picture("game_game_action_bar.png")) {
        if (auto timer = ProgressTimer::create(bar)) {
            timer->setType(ProgressTimer::Type::Bar);
            timer->setMidpoint({0.5f, 0});
            timer->setBarChangeRate({0, 1});
            timer->setPercentage(rules_.stagePercentage);
            timer->setPosition(screen_.base(34, 207));
            screen_.designNode->addChild(timer, 2);
            nodes_.timer = timer;
        }
    }
    // A time below zero shows as 00:00; 125.7 seconds left is cut to 125 and shows as 02:05.
    const int left = std::max(0, int(rules_.stageTimeLeft));
    setTimeLabel(left / 60, left % 60);
}

void StageClock::displayStageClock()
{
    // The label and the bar go first: a clock run out ends the game with them at zero.
    if (nodes_.timer) {
        nodes_.timer->setPercentage(rules_.stagePercentage);
    }
    const int left = int(rules_.stageTimeLeft);
    setTimeLabel(left / 60, left % 60);
}

void StageClock::setTimeLabel(int minutes, int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02i:%02i", minutes, seconds);
    screen_.designNode->addChild(readOuts_.convertImg2Str(ReadOuts::kTimeTag, "game_score",
                                                          26 * screen_.geometry().factorX,
                                                          165 * screen_.geometry().factorY, text),
                                 2, ReadOuts::kTimeTag);
}

void StageClock::computeStageGrade()
{
    const float p = rules_.stagePercentage;
    stageGrade_ = 0;
    if (rules_.stageCleared) {
        // The limits are strict: exactly 66 percent earns 2, exactly 33 earns 1, and an empty bar
        // earns 0 even on a cleared stage.
        stageGrade_ = p > 66 ? 3 : p > 33 ? 2 : p > 0 ? 1 : 0;
    }
}

void StageClock::storeStageResult()
{
    auto& store = SettingsStore::instance();
    const int stage = rules_.stage;
    // A failure (grade 0) writes nothing, even over an odd negative grade: a stored 0
    // would make this the open stage and lock the cleared stages after it.
    if (stageGrade_ > 0 && store.getIntegerForKey(keys::stageGrade(stage), 0) < stageGrade_) {
        store.setIntegerForKey(keys::stageGrade(stage), stageGrade_);
        store.flush();
    }
    const int used = int(rules_.stageTimeTotal - rules_.stageTimeLeft);
    const int best = store.getIntegerForKey(keys::stageBest(stage), 0);
    // Judged apart from the grade, so a run graded below the stored one can still set a shorter
    // time. A stored 0 means no time yet.
    if (stageGrade_ >= 1 && (best == 0 || best > used)) {
        store.setIntegerForKey(keys::stageBest(stage), used);
        store.flush();
    }
}

} // namespace pilo
