#pragma once

#include "common/focus_ring.h"
#include "common/press_again.h"
#include "engine/menu.h"
#include "engine/progress_timer.h"
#include "engine/touch.h"
#include "play/game.h"
#include "play/play_nodes.h"

#include <set>
#include <string>

namespace pilo {

// The play screen: the rules of Game with the field, the read-outs, the controls, the
// action stages and the panels around them. The nodes it reaches again are its PlayNodes.
class PlayLayer : public Game, public PlayNodes, public focus::FocusOrder {
public:
    static Ref<Scene> scene();
    void onExit() override;

    static constexpr int kPreviewTextureTag = 2; // child of the layer itself
    static constexpr int kOverlayTag = 1;        // the lit picture of a joystick button
    // Read-out tags of the design node.
    static constexpr int kLevelTag = 6;
    static constexpr int kScoreTag = 7;
    static constexpr int kLinesTag = 8;
    static constexpr int kTimeTag = 9;
    static constexpr int kResultScoreTag = 10;
    static constexpr int kBestScoreTag = 11;
    static constexpr int kLastStage = 80;

    // --- field and read-outs
    void displayGameBgImage() override;
    void displayHoldButton() override;
    void displayNextBlock() override;
    void displayLevelLabel() override;
    void displayScoreLabel() override;
    void displayLineLabel() override;
    void displayLabelImage() override;
    void displayReadyGoImage(float dt = 0) override;
    void displayComboImage() override;
    // x and y are design units. The result is not added anywhere; the child of the
    // design node with the same tag is removed first.
    Ref<Sprite> convertImg2Num(int tag, const std::string& prefix, float x, float y,
                               unsigned value);
    Ref<Sprite> convertImg2Str(int tag, const std::string& prefix, float x, float y,
                               const std::string& text);

    // --- controls
    void createJoystick() override;
    void setJoystick();
    void selItemJoystick();
    void onTouchingLeftBt();
    void offTouchingLeftBt();
    void onTouchingRightBt();
    void offTouchingRightBt();
    void onTouchingDropBt();
    void offTouchingDropBt();
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

    // --- action stages
    void createActionBlock() override;
    void displayStageTimer() override;
    void displayStageClock() override;
    void setTimeLabel(int minutes, int seconds);
    // The grade from what is left on the clock bar.
    void computeStageGrade();
    // Keeps the better grade and the shorter time of a cleared stage.
    void storeStageResult();

    // --- panels
    void displayClassicResult() override;
    void displayActionResult() override;
    void selPauseMenu() override;
    void selDoResume();
    void selDoRetry();
    void selDoNextActionStage();
    void selQuitGame();
    // The restart key: a game under way (opening, playing or paused) asks first and
    // restarts on a second press within two seconds; an ended one restarts at once.
    void restartKey();
    // Only a panel's buttons take the focus: in play the keys steer, and once play has
    // ended the pause button under the end banner does nothing.
    std::vector<focus::Entry> focusEntries() override;

    // --- controls
    int joystickType = 1;
    bool touchButtonsHidden = false; // the desktop player's choice, read when play is built
    Vec2 touchStartPoint;
    Vec2 touchLastPoint;
    double touchStartTime = 0; // milliseconds of getCurrentTime()
    bool isGestureTouch = false;
    bool isGestureMoved = false;
    int dropRepeatCount = 0;
    float leftRepeatTime = 0;
    float rightRepeatTime = 0;

    // --- action stages
    int stageGrade = 0;
    bool stageUnusable = false; // the stage file could not be used; play never starts

    // Helpers shared by the parts of the screen. Every name passes through
    // addImageSuffix here; a missing picture or frame gives null and one log line.
    bool pictureExists(const std::string& file); // file: a name already suffixed
    Ref<Sprite> picture(const std::string& name);
    Ref<Sprite> pictureOrEmpty(const std::string& name);
    Ref<Sprite> frame(const std::string& name);
    Ref<MenuItemImage> menuItem(const std::string& normal, const std::string& selected,
                                void (PlayLayer::*handler)(), Vec2 basePosition);
    void click();
    // The controls answer only while the play menu takes touches.
    bool controlsLive() const { return playMenu && playMenu->isTouchEnabled(); }

protected:
    void layoutForWindow() override;

private:
    void loadSheets();
    // The large pad under the board, as low as the screen has room for.
    void placePad();
    // Takes the design tree down and lets go of every node held into it.
    void dropPlayTree();
    void stopRepeats();
    // Ends every press as its release would, without the release's own moves (no hold,
    // no tap turn, no hard drop). The controls must still be live.
    void endPresses();
    void setLit(Sprite* button, bool lit) const;
    bool isLit(const Sprite* button) const;
    bool hitsButton(const Sprite* button, Vec2 point) const;
    Sprite* addButton(const char* picture, const char* overlay, Vec2 basePosition, uint8_t opacity);
    void runRepeat(int tag, float delay, void (PlayLayer::*step)());
    Vec2 designPoint(const TouchSet& touches) const;
    bool colourHasPicture(int colour) const;
    Ref<Sprite> resultBackground(bool confetti);

    std::set<std::string> reportedMissing_;
    SecondPress restartPress_;
};

} // namespace pilo
