/*
 * Builds the two panels that end a game, one for a classic level and one for an action stage. Each
 * turns off touch on the play menu, gathers its sprites under a popup node from the rules' final
 * state, the stored best and the ReadOuts digit makers, and hangs the popup in the design node
 * near the end. Stored bests are read before the new result is saved, since one panel compares
 * with the earlier value and the other shows it. A missing picture leaves out only its own sprite
 * or button.
 */
#include "common/host_services.h"
#include "common/settings_keys.h"
#include "engine/actions/actions.h"
#include "engine/resources/settings_store.h"
#include "play/panels.h"
#include "play/play_layer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace pilo {
namespace {

// 75 seconds gives 01:15. Minutes are not carried into hours, so 3600 seconds gives 60:00.
std::string clockText(int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

} // namespace

// Binds the handler to this object, so the panels must outlive the menu. The result is null when
// the normal picture is missing, which is why callers test it before addItem.
Ref<MenuItemImage> Panels::button(const char* normal, const char* pressed,
                                  void (Panels::*handler)(), Vec2 basePosition)
{
    return layer_.pictures().menuItem(
        normal, pressed, [this, handler] { (this->*handler)(); }, basePosition);
}

Ref<Sprite> Panels::resultBackground(bool confetti)
{
    // A failed stage gets the same sky without the confetti.
    const bool ipad = layer_.geometry().isIpad;
    const char* name = confetti ? (ipad ? "result_bg-ipad.jpg" : "result_bg.jpg")
                                : (ipad ? "result_bg_plain-ipad.jpg" : "result_bg_plain.jpg");
    auto bg = layer_.pictures().picture(name);
    if (bg) {
        bg->setPosition(layer_.base(160, 240));
        layer_.keepWideVariant(bg, name);
    }
    return bg;
}

void Panels::displayClassicResult()
{
    layer_.controls().setPlayMenuTouch(false);
    auto popup = Sprite::create();
    popup->setPosition(0, 0);
    nodes_.popup = popup;

    PlayPictures& pictures = layer_.pictures();
    if (auto bg = resultBackground(true)) {
        popup->addChild(bg, 12);
    }
    if (auto light = pictures.picture("result_light.png")) {
        light->setPosition(layer_.base(160, 295));
        popup->addChild(light, 12);
        light->runAction(RepeatForever::create(RotateBy::create(30.0f, 360)));
    }
    if (auto title = pictures.picture("result_classic_score.png")) {
        title->setPosition(layer_.base(160, 255));
        popup->addChild(title, 12);
    }

    auto& store = SettingsStore::instance();
    const GameState& s = layer_.state();
    ReadOuts& readOuts = layer_.readOuts();
    const float fx = layer_.geometry().factorX, fy = layer_.geometry().factorY;
    const int score = s.score;
    const int best = store.getIntegerForKey(keys::kBestScore, 0);
    // Making these under kLevelTag and kLinesTag also takes the play screen's own level and line
    // read-outs off the design node. The panel shows lines, not the remainLines shown during play.
    popup->addChild(readOuts.convertImg2Num(ReadOuts::kLevelTag, "game_score", 148 * fx, 162 * fy,
                                            unsigned(s.level)),
                    100);
    popup->addChild(readOuts.convertImg2Num(ReadOuts::kLinesTag, "game_score", 207 * fx, 162 * fy,
                                            unsigned(s.lines)),
                    100);
    Ref<Sprite> scoreReadOut = readOuts.convertImg2Num(ReadOuts::kResultScoreTag, "result_score",
                                                       252 * fx, 277 * fy, unsigned(score));
    popup->addChild(scoreReadOut, 12);
    // Beside the new-record badge the best is the score just made, not the one it beat.
    popup->addChild(readOuts.convertImg2Num(ReadOuts::kBestScoreTag, "best_score", 202 * fx,
                                            216 * fy, unsigned(std::max({best, score, 0}))),
                    12);

    auto menu = Menu::create();
    if (auto retry =
            button("result_retry.png", "result_retry_on.png", &Panels::selDoRetry, {186, 85})) {
        menu->addItem(retry);
    }
    if (auto home =
            button("result_home.png", "result_home_on.png", &Panels::selQuitGame, {134, 85})) {
        menu->addItem(home);
    }
    menu->setPosition(0, 0);
    popup->addChild(menu, 12);

    // An equal score is no new record: no badge and no write. With nothing stored the best is 0,
    // so a first game that scores 0 sets no record either.
    if (score > best) {
        // Each further digit moves the badge 17 units left, as the first digit of a centred number
        // moves left when it grows: one digit gives 156, four give 173 - 68 = 105.
        const auto len = float(std::to_string(score).size());
        if (auto badge = pictures.picture("result_classic_new.png")) {
            // The picture's star sits off its centre, clear of the number's first digit.
            badge->setPosition(layer_.base(173 - 17 * len, 320));
            scoreReadOut->addChild(badge, 1);
        }
        // The record is saved even when the badge picture is missing.
        store.setIntegerForKey(keys::kBestScore, score);
        store.flush();
    }
    // The score is passed on whether or not it is a record.
    java_setRanking(0, score);
    layer_.designNode->addChild(popup, 12);
}

void Panels::displayActionResult()
{
    layer_.controls().setPlayMenuTouch(false);
    StageClock& clock = layer_.stageClock();
    clock.computeStageGrade();

    auto popup = Sprite::create();
    popup->setPosition(0, 0);
    nodes_.popup = popup;
    // computeStageGrade must have run by now. The grade indexes the four-entry picture tables
    // below, so it has to stay within 0 to 3; 0 stands for a failed stage.
    const int grade = clock.stageGrade();
    if (auto bg = resultBackground(grade > 0)) {
        popup->addChild(bg, 12);
    }
    const float fx = layer_.geometry().factorX, fy = layer_.geometry().factorY;
    auto content = Sprite::create();
    content->setContentSize({320 * fx, 480 * fy});
    content->setPosition(layer_.base(160, 240));
    popup->addChild(content, 12);

    const GameState& s = layer_.state();
    auto menu = Menu::create();
    const bool offerNext = s.stageCleared && s.stage < StageClock::kLastStage;
    if (offerNext) {
        if (auto next = button("result_next.png", "result_next_on.png",
                               &Panels::selDoNextActionStage, {212, 103})) {
            menu->addItem(next);
        }
    }
    // The row stays centred on 160 with 52 units between buttons: three stand at 108, 160 and 212,
    // two at 134 and 186.
    if (auto retry = button("result_retry.png", "result_retry_on.png", &Panels::selDoRetry,
                            {offerNext ? 160.0f : 186.0f, 103})) {
        menu->addItem(retry);
    }
    if (auto quit = button("result_quit.png", "result_quit_on.png", &Panels::selQuitGame,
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
    PlayPictures& pictures = layer_.pictures();
    Ref<Sprite> light = pictures.picture("result_light.png");
    if (light) {
        light->setPosition(layer_.base(160, 308));
        light->setVisible(grade > 0);
        content->addChild(light, 12);
    }
    if (auto stars = pictures.picture(kStars[grade])) {
        stars->setPosition(layer_.base(160, 220));
        content->addChild(stars, 12);
    }
    Ref<Sprite> word = pictures.picture(kWords[grade]);
    if (word) {
        word->setPosition(layer_.base(160, 308));
        content->addChild(word, 12);
    }
    if (auto caption = pictures.picture("result_action_time.png")) {
        caption->setPosition(layer_.base(160, 150));
        content->addChild(caption, 12);
    }

    ReadOuts& readOuts = layer_.readOuts();
    // The cast drops any fraction: 47.4 seconds used would show as 00:47.
    const int used = int(s.stageTimeTotal - s.stageTimeLeft);
    // With no time stored this is 0 and shows as 00:00, as does a negative value.
    const int best = SettingsStore::instance().getIntegerForKey(keys::stageBest(s.stage), 0);
    // Both times can share kTimeTag, because convertImg2Str clears that tag from the design node
    // only and these go into content.
    content->addChild(readOuts.convertImg2Str(ReadOuts::kTimeTag, "game_score", 191 * fx, 153 * fy,
                                              clockText(used)),
                      12, ReadOuts::kTimeTag);
    content->addChild(readOuts.convertImg2Str(ReadOuts::kTimeTag, "game_score", 191 * fx, 133 * fy,
                                              clockText(best < 0 ? 0 : best)),
                      12, ReadOuts::kTimeTag);

    clock.storeStageResult();
    layer_.designNode->addChild(popup, 12);

    if (word) {
        // The word shrinks from five times its size in 0.2 s; the content's shake starts at 0.15
        // s, so it looks like the word's impact.
        word->setScale(5.0f);
        word->runAction(ScaleTo::create(0.2f, 1.0f));
    }
    // Moves 3 units down and left and then back, so the content ends where it began; the
    // background, a child of popup, stays still.
    content->runAction(Sequence::create(
        {DelayTime::create(0.15f),
         EaseBounceOut::create(Sequence::create({MoveBy::create(0.25f, layer_.base(-3, -3)),
                                                 MoveBy::create(0.25f, layer_.base(3, 3))}))}));
    if (light && grade >= 1) {
        light->runAction(RepeatForever::create(RotateBy::create(30.0f, 360)));
    }
}

} // namespace pilo
