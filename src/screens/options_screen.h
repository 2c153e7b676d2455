#pragma once

#include "common/screen.h"
#include "engine/menu.h"
#include "engine/scene.h"

namespace pilo {

// The four player switches (music, effects, forecast, gesture) as toggles; each press
// flips the switch, stores it and flushes at once.
class OptionsScreen : public Screen {
public:
    // Sub-item indices of every toggle.
    static constexpr unsigned kOnIndex = 0;
    static constexpr unsigned kOffIndex = 1;

    static Ref<Scene> scene();
    static Ref<OptionsScreen> create();
    ~OptionsScreen() override = default;
    bool init() override;
    void onExit() override;

    void chkBtnState();
    void bgMusicOnOff();
    void effectSoundOnOff();
    void previewOnItem();
    void gestureOnItem();
    void moveToMenuScene();
    // The desktop's keys and sound page.
    void moveToKeySettings();

    MenuItemToggle* musicToggle() const { return musicToggle_; }
    MenuItemToggle* effectToggle() const { return effectToggle_; }
    MenuItemToggle* forecastToggle() const { return forecastToggle_; }
    MenuItemToggle* gestureToggle() const { return gestureToggle_; }

private:
    Ref<MenuItemToggle> makeToggle(const char* onPicture, const char* offPicture, Vec2 position,
                                   void (OptionsScreen::*handler)());
    // Stores the switch's new state and flips it in the game status.
    void storeSwitch(const char* key, bool& value);

    GameStatus* gameStatus = nullptr;
    Ref<MenuItemToggle> musicToggle_;
    Ref<MenuItemToggle> effectToggle_;
    Ref<MenuItemToggle> forecastToggle_;
    Ref<MenuItemToggle> gestureToggle_;
};

} // namespace pilo
