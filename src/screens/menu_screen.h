#pragma once

#include "common/focus_ring.h"
#include "common/press_again.h"
#include "common/screen.h"
#include "engine/scene.h"
#include "engine/sprite.h"

#include <string>

namespace pilo {

class HttpResponse;

// The main menu, hub of the game. Named MainMenu because the engine's item group is
// pilo::Menu. Building one counts as one more play in the stored counter.
class MainMenu : public Screen, public focus::FocusOrder {
public:
    static constexpr int kMainGroupTag = 500;
    static constexpr int kCornerGroupTag = 501;

    static Ref<Scene> scene();
    static Ref<MainMenu> create();
    ~MainMenu() override = default;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // First-run defaults, the play counter, the switches into the game status and the
    // first-time stage keys; runs on every build of the menu.
    void loadDefaultData();
    void createMenuItem();
    void setObjects();
    void createLocalBanner();
    // The banner's buttons, the promotion reply after a close and the download's end.
    void callbackBanner(Node* node);
    void callbackNetwork(Node* node, HttpResponse* response);
    void callbackDownload();
    // The splash's promotion reply and picture when they came after it went on: a
    // banner they bring shows on this menu, if none is up.
    void callbackLateNetwork(Node* node, HttpResponse* response);
    void callbackLateDownload();

    void moveToClassicMode();
    void moveToActionMode();
    void moveToHighScore();
    void moveToHelp();
    void moveToOption();
    void moveToMoreGames();
    // The back key on a host that can close: the first press asks, a second within two
    // seconds closes the program.
    void askToQuit();

    // A promotion banner's close and picture come first while it is up, then the menus.
    std::vector<focus::Entry> focusEntries() override;

    // lo..hi inclusive from the unseeded lrand48 sequence, so the decorations repeat.
    static int RRand(int lo, int hi);
    void startWanderingAni(Sprite* sprite, Vec2 basePoint, int amplitude);

    // The stored play counter after the latest menu's increment; 0 before any menu.
    static int playingTimes() { return playingTimesValue(); }

protected:
    void layoutForWindow() override;

private:
    static int& playingTimesValue();
    void addBanner(const std::string& imagePath);
    void showLateBanner();

    GameStatus* gameStatus = nullptr;
    SecondPress quitPress_;
};

} // namespace pilo
