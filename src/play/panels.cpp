/*
 * Builds the panels shown over the play screen (classic result, action result and pause) and
 * answers their buttons. A panel is one Sprite kept in popupLayer, which focusEntries and
 * restartKey also consult. Opening one turns playMenu's touch off, and resume, retry or quit turns
 * it back on. The result panels draw their numbers from state() while they are built, because the
 * buttons that leave the screen call clearAllLevelSetting, which resets level, score and lines.
 * Those buttons do nothing unless isAvailable is set.
 */
#include "common/host_services.h"
#include "common/screen_registry.h"
#include "common/settings_keys.h"
#include "engine/actions/actions.h"
#include "engine/director.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "play/pause_key_hint.h"
#include "play/play_layer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace pilo {
namespace {

// Pads minutes and seconds to two digits each, so 125 becomes 02:05. Long times widen the minutes:
// 6000 gives 100:00.
std::string clockText(int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

} // namespace

Ref<Sprite> PlayLayer::resultBackground(bool confetti)
{
    // A failed stage gets the same sky without the confetti.
    const char* name = confetti ? (isIpad ? "result_bg-ipad.jpg" : "result_bg.jpg")
                                : (isIpad ? "result_bg_plain-ipad.jpg" : "result_bg_plain.jpg");
    auto bg = picture(name);
    if (bg) {
        bg->setPosition(base(160, 240));
        keepWideVariant(bg, name);
    }
    return bg;
}

// Draws the result first and saves a new record last. The best read-out already takes the higher
// of the two values, so a record adds only the badge and the stored value.
void PlayLayer::displayClassicResult()
{
    if (playMenu) {
        playMenu->setTouchEnabled(false);
    }
    auto popup = Sprite::create();
    popup->setPosition(0, 0);
    popupLayer = popup;

    if (auto bg = resultBackground(true)) {
        popup->addChild(bg, 12);
    }
    if (auto light = picture("result_light.png")) {
        light->setPosition(base(160, 295));
        popup->addChild(light, 12);
        light->runAction(RepeatForever::create(RotateBy::create(30.0f, 360)));
    }
    if (auto title = picture("result_classic_score.png")) {
        title->setPosition(base(160, 255));
        popup->addChild(title, 12);
    }

    auto& store = SettingsStore::instance();
    const int score = state().score;
    // A missing best counts as 0. The 0 in the max below keeps a negative saved value out of the
    // unsigned cast.
    const int best = store.getIntegerForKey(keys::kBestScore, 0);
    popup->addChild(convertImg2Num(kLevelTag, "game_score", 148 * factorX, 162 * factorY,
                                   unsigned(state().level)),
                    100);
    popup->addChild(convertImg2Num(kLinesTag, "game_score", 207 * factorX, 162 * factorY,
                                   unsigned(state().lines)),
                    100);
    // Kept in a variable because the new-record badge becomes its child and is placed relative to
    // it.
    Ref<Sprite> scoreReadOut = convertImg2Num(kResultScoreTag, "result_score", 252 * factorX,
                                              277 * factorY, unsigned(score));
    popup->addChild(scoreReadOut, 12);
    // Beside the new-record badge the best is the score just made, not the one it beat.
    popup->addChild(convertImg2Num(kBestScoreTag, "best_score", 202 * factorX, 216 * factorY,
                                   unsigned(std::max({best, score, 0}))),
                    12);

    auto menu = Menu::create();
    if (auto retry = menuItem("result_retry.png", "result_retry_on.png", &PlayLayer::selDoRetry,
                              {186, 85})) {
        menu->addItem(retry);
    }
    if (auto home =
            menuItem("result_home.png", "result_home_on.png", &PlayLayer::selQuitGame, {134, 85})) {
        menu->addItem(home);
    }
    menu->setPosition(0, 0);
    popup->addChild(menu, 12);

    // Only a higher score is a record: an equal one, or 0 in a first game, gets no badge and
    // writes nothing.
    if (score > best) {
        // Each digit moves the badge 17 units further left: a score of 1200 puts it at 173 - 68 =
        // 105, and 12000 at 88.
        const auto len = float(std::to_string(score).size());
        if (auto badge = picture("result_classic_new.png")) {
            // The picture's star sits off its centre, clear of the number's first digit.
            badge->setPosition(base(173 - 17 * len, 320));
            scoreReadOut->addChild(badge, 1);
        }
        store.setIntegerForKey(keys::kBestScore, score);
        store.flush();
    }
    // Reported after every classic result, record or not.
    java_setRanking(0, score);
    designNode->addChild(popup, 12);
}

// Shows an action stage's result, cleared or failed. Grade 0 gives the failure look: the plain
// sky, the failure word and a light that is hidden and does not turn.
void PlayLayer::displayActionResult()
{
    if (playMenu) {
        playMenu->setTouchEnabled(false);
    }
    // Must come before anything that reads stageGrade: the sky, the light, the stars and the word
    // all depend on it.
    computeStageGrade();

    auto popup = Sprite::create();
    popup->setPosition(0, 0);
    popupLayer = popup;
    if (auto bg = resultBackground(stageGrade > 0)) {
        popup->addChild(bg, 12);
    }
    // Everything but the sky hangs on this node, so the shake at the end moves the contents and
    // leaves the background still.
    auto content = Sprite::create();
    content->setContentSize({320 * factorX, 480 * factorY});
    content->setPosition(base(160, 240));
    popup->addChild(content, 12);

    auto menu = Menu::create();
    // With a next stage to offer, the buttons stand at 212, 160 and 108; without one, at 186 and
    // 134. Both sets are 52 apart and centred on 160.
    const bool offerNext = state().stageCleared && state().stage < kLastStage;
    if (offerNext) {
        if (auto next = menuItem("result_next.png", "result_next_on.png",
                                 &PlayLayer::selDoNextActionStage, {212, 103})) {
            menu->addItem(next);
        }
    }
    if (auto retry = menuItem("result_retry.png", "result_retry_on.png", &PlayLayer::selDoRetry,
                              {offerNext ? 160.0f : 186.0f, 103})) {
        menu->addItem(retry);
    }
    if (auto quit = menuItem("result_quit.png", "result_quit_on.png", &PlayLayer::selQuitGame,
                             {offerNext ? 108.0f : 134.0f, 103})) {
        menu->addItem(quit);
    }
    menu->setPosition(0, 0);
    content->addChild(menu, 12);

    static constexpr const char* kWords[] = {"result_action_fail.png", "result_action_good.png",
                                             "result_action_great.png",
                                             "result_action_perfect.png"};
    static constexpr const char* kStars[] = {"result_action_star_0.png", "result_action_star_1.png",
                                             "result_action_star_2.png",
                                             "result_action_star_all.png"};
    // Indexes kWords and kStars without a check, so it must lie between 0 and 3.
    const int grade = stageGrade;
    Ref<Sprite> light = picture("result_light.png");
    if (light) {
        light->setPosition(base(160, 308));
        light->setVisible(grade > 0);
        content->addChild(light, 12);
    }
    if (auto stars = picture(kStars[grade])) {
        stars->setPosition(base(160, 220));
        content->addChild(stars, 12);
    }
    Ref<Sprite> word = picture(kWords[grade]);
    if (word) {
        word->setPosition(base(160, 308));
        content->addChild(word, 12);
    }
    if (auto caption = picture("result_action_time.png")) {
        caption->setPosition(base(160, 150));
        content->addChild(caption, 12);
    }

    // The cast cuts off fractions, so 57.5 seconds used would read 00:57.
    const int used = int(state().stageTimeTotal - state().stageTimeLeft);
    // Read before storeStageResult runs, so a time saved there cannot appear as the earlier best.
    // With no saved time the panel shows 00:00.
    const int best = SettingsStore::instance().getIntegerForKey(keys::stageBest(state().stage), 0);
    content->addChild(
        convertImg2Str(kTimeTag, "game_score", 191 * factorX, 153 * factorY, clockText(used)), 12,
        kTimeTag);
    content->addChild(convertImg2Str(kTimeTag, "game_score", 191 * factorX, 133 * factorY,
                                     clockText(best < 0 ? 0 : best)),
                      12, kTimeTag);

    storeStageResult();
    designNode->addChild(popup, 12);

    if (word) {
        // The word shrinks from five times its size in 0.2 seconds. The shake below waits 0.15
        // seconds, so it begins just as the word lands.
        word->setScale(5.0f);
        word->runAction(ScaleTo::create(0.2f, 1.0f));
    }
    content->runAction(Sequence::create(
        {DelayTime::create(0.15f),
         EaseBounceOut::create(Sequence::create(
             {MoveBy::create(0.25f, base(-3, -3)), MoveBy::create(0.25f, base(3, 3))}))}));
    if (light && grade >= 1) {
        light->runAction(RepeatForever::create(RotateBy::create(30.0f, 360)));
    }
}

// Freezes the game and puts the pause panel up. The first check keeps a second call from stacking
// another panel on this one, and keeps an ended game from being paused.
void PlayLayer::selPauseMenu()
{
    if (state().paused || state().playEnded) {
        return;
    }
    // The panel takes every touch and key, so no release reaches the controls until it
    // closes: whatever is held now ends here.
    endPresses();
    if (playMenu) {
        playMenu->setTouchEnabled(false);
    }
    setTouchEnabled(false);
    click();
    state().paused = true;
    Director::instance().pause();

    auto popup = Sprite::create();
    popup->setPosition(0, 0);
    popupLayer = popup;
    // Korean devices get the panel's Korean words, as the menu's.
    const bool korean = getLocale() == 1;
    const char* dimmer = korean ? (isIpad ? "game_pause_bg_kr-ipad.png" : "game_pause_bg_kr.png")
                                : (isIpad ? "game_pause_bg-ipad.png" : "game_pause_bg.png");
    if (auto bg = picture(dimmer)) {
        bg->setPosition(base(160, 240));
        popup->addChild(bg);
        keepWideVariant(bg, dimmer);
    }
    // One entry per button with its pictures in both languages. y is in design units, 60 from one
    // button to the next.
    struct Button {
        const char *normal, *pressed, *normalKr, *pressedKr;
        void (PlayLayer::*handler)();
        float y;
    };
    static constexpr Button kButtons[] = {
        {"game_pause_resume.png", "game_pause_resume_on.png", "game_pause_resume_kr.png",
         "game_pause_resume_on_kr.png", &PlayLayer::selDoResume, 300},
        {"game_pause_retry.png", "game_pause_retry_on.png", "game_pause_retry_kr.png",
         "game_pause_retry_on_kr.png", &PlayLayer::selDoRetry, 240},
        {"game_pause_quit.png", "game_pause_quit_on.png", "game_pause_quit_kr.png",
         "game_pause_quit_on_kr.png", &PlayLayer::selQuitGame, 180},
    };
    auto menu = Menu::create();
    for (const Button& b : kButtons) {
        if (auto item = menuItem(korean ? b.normalKr : b.normal, korean ? b.pressedKr : b.pressed,
                                 b.handler, {160, b.y})) {
            menu->addItem(item);
        }
    }
    menu->setPosition(0, 0);
    popup->addChild(menu);
    pauseMenu = menu;
    if (isDesktopHost()) {
        addPauseKeyHint(*this, popup);
    }
    designNode->addChild(popup, 12);
}

std::vector<focus::Entry> PlayLayer::focusEntries()
{
    return focus::menuEntries(popupLayer.get());
}

// Reverses selPauseMenu. popupLayer must become null again, or focusEntries would go on offering
// the buttons of a panel that has been removed.
void PlayLayer::selDoResume()
{
    click();
    setTouchEnabled(true);
    if (playMenu) {
        playMenu->setTouchEnabled(true);
    }
    if (popupLayer) {
        popupLayer->removeAllChildren(true);
        popupLayer->removeFromParent(true);
        popupLayer = nullptr;
        pauseMenu = nullptr;
    }
    state().paused = false;
    Director::instance().resume();
}

void PlayLayer::selDoRetry()
{
    if (!isAvailable) {
        return;
    }
    click();
    if (playMenu) {
        playMenu->setTouchEnabled(true);
    }
    // Level returns to 1 and score and lines to 0, while actionMode and stage are kept. It also
    // marks the play as ended, so the pause panel can no longer open.
    clearAllLevelSetting();
    state().paused = false;
    // The pause panel leads here with the director paused, so it has to run again before the
    // screen changes.
    Director::instance().resume();
    setAvailableClick();
    // Ends the scheduled rule steps and the running actions, so a late end animation cannot bring
    // up a result on the screen being left.
    stopPlayForLeaving();
    goClassic();
}

void PlayLayer::restartKey()
{
    // Once play has ended, press() is not even asked and the restart follows at once. Otherwise a
    // first press only shows the hint, and a confirming one goes on to selDoRetry.
    if (!state().playEnded && !restartPress_.press(getCurrentTime())) {
        // Over the panel while paused: the paused director would never take the hint away.
        Node* parent = state().paused && popupLayer ? popupLayer.get() : designNode;
        showPressAgainHint(*this, parent, "hint_restart_en.png", "hint_restart_kr.png", {160, 440});
        return;
    }
    selDoRetry();
}

void PlayLayer::selDoNextActionStage()
{
    if (!isAvailable) {
        return;
    }
    click();
    state().paused = false;
    clearAllLevelSetting();
    // The clearing above leaves stage alone, and the next PlayLayer reads it from gameStatus in
    // init: after stage 4 this holds 5.
    gameStatus->stage = state().stage + 1;
    setAvailableClick();
    // Through the registry, so whoever builds play screens (the replay recorder) sees it.
    if (auto next = buildScreen(ScreenId::Play)) {
        Director::instance().replaceScene(next);
    }
}

void PlayLayer::selQuitGame()
{
    if (!isAvailable) {
        return;
    }
    click();
    if (playMenu) {
        playMenu->setTouchEnabled(true);
    }
    state().paused = false;
    stopPlayForLeaving();
    Director::instance().resume();
    clearAllLevelSetting();
    setAvailableClick();
    // The clearing does not touch actionMode, so it still tells which screen to go back to.
    if (state().actionMode) {
        goAction();
    } else {
        goMenu();
    }
    stopRepeats();
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    dropPlayTree();
    designNode->stopAllActions();
}

} // namespace pilo
