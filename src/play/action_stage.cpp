#include "common/settings_keys.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "play/play_layer.h"
#include "play/stage_file.h"

#include <algorithm>
#include <cstdio>

namespace pilo {
namespace {

// The cell sheet holds game_box_01 to game_box_12: colours 0 to 11.
constexpr int kStageColours = 12;

} // namespace

bool PlayLayer::colourHasPicture(int colour) const
{
    if (colour < 0 || colour >= kStageColours) {
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, "game_box_%02d.png", colour + 1);
    return SpriteFrameCache::instance().spriteFrameByName(addImageSuffix(name)) != nullptr;
}

void PlayLayer::createActionBlock()
{
    const auto stage = readStageFile(stageFileName(state().stage),
                                     [this](int colour) { return colourHasPicture(colour); });
    if (!stage) {
        // The stage never runs and nothing is stored: no clock, no opening, no pause
        // panel; the host sees no game while the route runs.
        stageUnusable = true;
        state().playEnded = true;
        state().waitingStart = false;
        setTouchEnabled(false);
        goAction();
        return;
    }
    for (const StageCell& c : stage->cells) {
        placeCell(c.row, c.column, c.colour);
    }
    state().setStageTime(float(stage->time));
}

void PlayLayer::displayStageTimer()
{
    if (stageUnusable) {
        return;
    }
    state().stagePercentage = 100;
    if (auto bar = picture("game_game_action_bar.png")) {
        if (auto timer = ProgressTimer::create(bar)) {
            timer->setType(ProgressTimer::Type::Bar);
            timer->setMidpoint({0.5f, 0});
            timer->setBarChangeRate({0, 1});
            timer->setPercentage(state().stagePercentage);
            timer->setPosition(base(34, 207));
            designNode->addChild(timer, 2);
            stageTimerNode = timer;
        }
    }
    const int left = std::max(0, int(state().stageTimeLeft));
    setTimeLabel(left / 60, left % 60);
}

void PlayLayer::displayStageClock()
{
    // The label and the bar go first: a clock run out ends the game with them at zero.
    if (stageTimerNode) {
        stageTimerNode->setPercentage(state().stagePercentage);
    }
    const int left = int(state().stageTimeLeft);
    setTimeLabel(left / 60, left % 60);
}

void PlayLayer::setTimeLabel(int minutes, int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02i:%02i", minutes, seconds);
    designNode->addChild(convertImg2Str(kTimeTag, "game_score", 26 * factorX, 165 * factorY, text),
                         2, kTimeTag);
}

void PlayLayer::computeStageGrade()
{
    const float p = state().stagePercentage;
    stageGrade = 0;
    if (state().stageCleared) {
        stageGrade = p > 66 ? 3 : p > 33 ? 2 : p > 0 ? 1 : 0;
    }
}

void PlayLayer::storeStageResult()
{
    auto& store = SettingsStore::instance();
    const int stage = state().stage;
    // A failure (grade 0) writes nothing, even over an odd negative grade: a stored 0
    // would make this the open stage and lock the cleared stages after it.
    if (stageGrade > 0 && store.getIntegerForKey(keys::stageGrade(stage), 0) < stageGrade) {
        store.setIntegerForKey(keys::stageGrade(stage), stageGrade);
        store.flush();
    }
    const int used = int(state().stageTimeTotal - state().stageTimeLeft);
    const int best = store.getIntegerForKey(keys::stageBest(stage), 0);
    if (stageGrade >= 1 && (best == 0 || best > used)) {
        store.setIntegerForKey(keys::stageBest(stage), used);
        store.flush();
    }
}

} // namespace pilo
