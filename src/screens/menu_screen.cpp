#include "screens/menu_screen.h"

#include "common/game_context.h"
#include "common/host_services.h"
#include "common/promotion/promotion_client.h"
#include "common/settings_keys.h"
#include "engine/actions/actions.h"
#include "engine/audio_engine.h"
#include "engine/menu.h"
#include "engine/random.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "screens/promotion_banner.h"
#include "screens/screen_parts.h"

#include <array>
#include <limits>
#include <vector>

namespace pilo {
namespace {

constexpr const char* kMenuMusic = "sound/mainbgm.mp3";
constexpr const char* kClick = "sound/button_click.mp3";

// One row of the main column: a picture pair per language, a height per screen shape and the
// member function that a press runs. The x is the same for every row and is given where the button
// is made.
struct LargeButton {
    const char* normal;
    const char* pressed;
    const char* normalKr;
    const char* pressedKr;
    float y;
    float tallY; // tall screens pull the lower buttons together
    void (MainMenu::*handler)();
};

// Rows run from top to bottom. The usual heights are 54 apart (280, 226, 172, 118), the tall ones
// 60 apart (280, 220, 160, 100).
constexpr std::array<LargeButton, 4> kLargeButtons{{
    {"home_classic.png", "home_classic_on.png", "home_classic_kr.png", "home_classic_on_kr.png",
     280, 280, &MainMenu::moveToClassicMode},
    {"home_action.png", "home_action_on.png", "home_action_kr.png", "home_action_on_kr.png", 226,
     220, &MainMenu::moveToActionMode},
    {"home_high.png", "home_high_on.png", "home_high_kr.png", "home_high_on_kr.png", 172, 160,
     &MainMenu::moveToHighScore},
    {"home_moregame.png", "home_moregame_on.png", "home_moregame_kr.png", "home_moregame_on_kr.png",
     118, 100, &MainMenu::moveToMoreGames},
}};

// Base points of balloon 1 and balloon 2 for each of the four layouts.
constexpr std::array<std::array<Vec2, 2>, 4> kBalloonBases{{
    {{{20, 282}, {280, 200}}},
    {{{42, 165}, {257, 234}}},
    {{{31, 234}, {292, 135}}},
    {{{55, 150}, {268, 282}}},
}};

} // namespace

int& MainMenu::playingTimesValue()
{
    return GameContext::instance().menuPlayingTimes;
}

Ref<Scene> MainMenu::scene()
{
    return screens::sceneWith(create());
}

Ref<MainMenu> MainMenu::create()
{
    return createScreen<MainMenu>();
}

bool MainMenu::init()
{
    if (!Screen::init()) {
        return false;
    }
    gameStatus = GameStatus::sharedInstance();
    loadDefaultData();

    addBackground(geometry().isIpad ? "home_bg-ipad.jpg" : "home_bg.jpg");
    addBottomBar();

    createMenuItem();
    setObjects();
    createLocalBanner();
    // The still pictures under and over the turning light are drawn as two cached
    // pictures (the bottom bar with the corner buttons, and the four large buttons), so
    // each of the light's steps redraws the light and a few pictures, not every button.
    visibleNode->setRetained(true);
    if (Node* main = designNode->getChildByTag(kMainGroupTag)) {
        main->setRetained(true);
    }
    return true;
}

void MainMenu::loadDefaultData()
{
    auto& store = SettingsStore::instance();
    int& times = playingTimesValue();
    times = store.getIntegerForKey(keys::kPlayTimes);
    if (times == 0) {
        store.setIntegerForKey(keys::kReviewed, 0);
        store.setIntegerForKey(keys::kBgMusic, 1);
        store.setIntegerForKey(keys::kEffectSound, 1);
        store.setIntegerForKey(keys::kForecast, 1);
        store.setIntegerForKey(keys::kGesture, 1);
    }
    // Stops at the top: a wrapped counter would pass through 0 and reset the switches.
    if (times < std::numeric_limits<int>::max()) {
        ++times;
    }
    store.setIntegerForKey(keys::kPlayTimes, times);

    gameStatus->bgMusicOn = store.getIntegerForKey(keys::kBgMusic) != 0;
    gameStatus->effectSoundOn = store.getIntegerForKey(keys::kEffectSound) != 0;
    gameStatus->forecastOn = store.getIntegerForKey(keys::kForecast) != 0;
    gameStatus->gestureOn = store.getIntegerForKey(keys::kGesture) != 0;

    if (store.getIntegerForKey(keys::stageGrade(1), -1) == -1) {
        for (int stage = 1; stage <= keys::kStageCount; ++stage) {
            store.setIntegerForKey(keys::stageGrade(stage), 0);
            store.setIntegerForKey(keys::stageBest(stage), 0);
        }
    }
    store.flush();
}

void MainMenu::createMenuItem()
{
    const bool korean = getLocale() == 1;
    auto main = Menu::create();
    main->setPosition(0, 0);
    for (const auto& b : kLargeButtons) {
        auto handler = b.handler;
        auto item = screens::makeButton(
            addImageSuffix(korean ? b.normalKr : b.normal),
            addImageSuffix(korean ? b.pressedKr : b.pressed),
            [this, handler](Object*) { (this->*handler)(); },
            base(160, geometry().isTallScreen ? b.tallY : b.y));
        if (item && handler == &MainMenu::moveToMoreGames && isDesktopHost()) {
            // Nothing to open on the desktop: shown, but plainly out of use.
            item->setEnabled(false);
            if (Sprite* picture = item->normalImage()) {
                picture->setColor({140, 140, 150});
                picture->setOpacity(150);
            }
        }
        if (item) {
            main->addItem(item);
        }
    }
    designNode->addChild(main, 5, kMainGroupTag);

    // The corner pair hugs the bottom-left corner of the visible area.
    auto corner = Menu::create();
    corner->setPosition(0, 0);
    if (auto help = screens::makeButton(
            addImageSuffix("home_help.png"), addImageSuffix("home_help_on.png"),
            [this](Object*) { moveToHelp(); }, base(33, 70))) {
        corner->addItem(help);
    }
    if (auto option = screens::makeButton(
            addImageSuffix("home_option.png"), addImageSuffix("home_option_on.png"),
            [this](Object*) { moveToOption(); }, base(73, 70))) {
        corner->addItem(option);
    }
    visibleNode->addChild(corner, 1, kCornerGroupTag);
}

void MainMenu::layoutForWindow()
{
    // A portrait screen keeps the pair in the window's corner; a wide window, whose
    // corners are far from everything, in the design area's, as on the smallest phones.
    if (Node* corner = visibleNode ? visibleNode->getChildByTag(kCornerGroupTag) : nullptr) {
        corner->setPosition(isWideLayout ? geometry().designOriginInVisible() : Vec2{});
    }
}

// Depth decides the overlap here: the light at 2 turns behind the title at 3, and the sun and
// balloons at 4 pass in front of both.
void MainMenu::setObjects()
{
    if (Sprite* light =
            screens::addSprite(designNode, Sprite::create(addImageSuffix("home_title_light.png")),
                               base(160, 367), 2)) {
        // Its faint, soft rays turn 0.8 degrees fifteen times a second: smooth to the
        // eye, and the half of the screen under it is redrawn a quarter as often as at
        // every frame.
        light->runAction(
            RepeatForever::create(EaseSteps::create(RotateBy::create(30.0f, 360.0f), 450)));
    }
    screens::addSprite(designNode, Sprite::create(addImageSuffix("home_title.png")), base(160, 367),
                       3);
    if (Sprite* sun = screens::addSprite(designNode, Sprite::create(addImageSuffix("home_sun.png")),
                                         base(280, 448), 4)) {
        // The bob is in design units, the same height on every resolution.
        auto down = MoveBy::create(2.0f, {0, -15});
        // Two seconds down and two back up end where they began, so repeating it forever does not
        // make the sun drift.
        sun->runAction(RepeatForever::create(Sequence::create(down, down->reverse())));
    }

    Sprite* balloon1 =
        screens::addSprite(designNode, Sprite::create(addImageSuffix("home_balloon_1.png")), {}, 4);
    Sprite* balloon2 =
        screens::addSprite(designNode, Sprite::create(addImageSuffix("home_balloon_2.png")), {}, 4);
    // The mask gives 0 to 3, one index for each layout in kBalloonBases. A change in the number of
    // layouts needs a change here too.
    const auto& bases = kBalloonBases[random32() & 3u];
    startWanderingAni(balloon1, base(bases[0].x, bases[0].y), RRand(1, 10));
    startWanderingAni(balloon2, base(bases[1].x, bases[1].y), RRand(1, 10));
}

int MainMenu::RRand(int lo, int hi)
{
    // The remainder runs from 0 to hi - lo, so RRand(1, 10) with a draw of 37 gives 1 + 37 % 10 =
    // 8. Needs hi >= lo: with hi one below lo the divisor would be 0.
    return lo + int(lrand48Next() % long(hi - lo + 1));
}

void MainMenu::startWanderingAni(Sprite* sprite, Vec2 basePoint, int amplitude)
{
    const float step =
        (geometry().pixelSize.height > 640 && !geometry().isTallScreen) ? 2.0f : 1.0f;
    std::vector<Vec2> points;
    points.reserve(21);
    for (int i = 0; i < 20; ++i) {
        const int dx = RRand(0, amplitude);
        const int dy = RRand(0, amplitude);
        points.push_back({basePoint.x + step * float(dx), basePoint.y + step * float(dy)});
    }
    points.push_back(points.front()); // closes the loop
    // The numbers are drawn even for a missing balloon, so the other one's path
    // stays the same.
    if (!sprite) {
        return;
    }
    sprite->setPosition(points.front());
    if (auto path = CardinalSplineTo::create(float(amplitude + 30), std::move(points), 0.0f)) {
        sprite->runAction(RepeatForever::create(path));
    }
}

void MainMenu::createLocalBanner()
{
    if (playingTimes() == 0 || gameStatus->isBannerShown) {
        return;
    }
    // Set before the picture is checked, so a missing picture also uses up the turn: later menus
    // do not try again until moveToMoreGames clears the flag.
    gameStatus->isBannerShown = true;
    const std::string& imagePath = gameStatus->promotion->imagePath;
    if (imagePath.empty() || !FileUtils::instance().isFileExist(imagePath)) {
        return;
    }
    addBanner(imagePath);
}

void MainMenu::addBanner(const std::string& imagePath)
{
    banner::addPromotionBanner(*this, imagePath, this,
                               [this](Node* pressed) { callbackBanner(pressed); });
}

void MainMenu::callbackBanner(Node* node)
{
    // A true result leads to a request for the next promotion, and callbackNetwork takes the
    // reply.
    if (banner::pressPromotionBanner(node, gameStatus->promotion->linkUrl)) {
        getPromotionLink(this, &MainMenu::callbackNetwork);
    }
}

std::vector<focus::Entry> MainMenu::focusEntries()
{
    std::vector<focus::Entry> entries;
    // The close button is a child of the banner picture, so it is looked up there. Both closures
    // keep bare node pointers, so the entries are good only as long as the banner exists.
    if (Node* picture = designNode ? designNode->getChildByTag(banner::kBannerTag) : nullptr) {
        if (Node* close = picture->getChildByTag(banner::kCloseTag)) {
            entries.push_back({close, [this, close] { callbackBanner(close); }});
        }
        entries.push_back({picture, [this, picture] { callbackBanner(picture); }});
    }
    for (auto& e : focus::menuEntries(this)) {
        entries.push_back(std::move(e));
    }
    return entries;
}

void MainMenu::callbackNetwork(Node*, HttpResponse* response)
{
    // The new record waits for the next banner; none is shown now.
    handlePromotionReply(this, response, KpResponse::create(this, &MainMenu::callbackDownload));
}

void MainMenu::callbackDownload()
{
    banner::promotionDownloadFinished();
}

void MainMenu::callbackLateNetwork(Node*, HttpResponse* response)
{
    if (!handlePromotionReply(this, response,
                              KpResponse::create(this, &MainMenu::callbackLateDownload))) {
        showLateBanner();
    }
}

void MainMenu::callbackLateDownload()
{
    banner::promotionDownloadFinished();
    showLateBanner();
}

void MainMenu::showLateBanner()
{
    if (!designNode || designNode->getChildByTag(banner::kBannerTag)) {
        return;
    }
    const std::string& imagePath = gameStatus->promotion->imagePath;
    if (imagePath.empty() || !FileUtils::instance().isFileExist(imagePath)) {
        return;
    }
    gameStatus->isBannerShown = true;
    addBanner(imagePath);
}

void MainMenu::onEnter()
{
    playBackground(kMenuMusic, true);
    java_showNews();
    Screen::onEnter();
}

void MainMenu::onExit()
{
    stopAllActions();
    dropDesignTree();
    Screen::onExit();
}

void MainMenu::moveToClassicMode()
{
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    // No route here: play starts when the host hands the call-back back.
    java_showAds(CallFunc::create([this] { router().dismissAdsView(); }), this);
}

void MainMenu::moveToActionMode()
{
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    router().goAction();
}

void MainMenu::moveToHighScore()
{
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    // The desktop, or a phone without a leaderboard service: the game's own best scores.
    if (hostShowsOwnBestScores()) {
        router().goBestScores();
        return;
    }
    java_showRanking(0);
}

void MainMenu::moveToHelp()
{
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    router().goHelp();
}

void MainMenu::moveToOption()
{
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    router().goOption();
}

void MainMenu::askToQuit()
{
    if (!hostCanQuit()) {
        return;
    }
    if (quitPress_.press(getCurrentTime())) {
        hostQuit();
        return;
    }
    showPressAgainHint(*this, designNode, "hint_quit_en.png", "hint_quit_kr.png", {160, 24});
}

void MainMenu::moveToMoreGames()
{
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    gameStatus->isBannerShown = false;
    createLocalBanner();
}

} // namespace pilo
