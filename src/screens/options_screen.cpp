/*
 * Builds a page of four on/off toggles, a home button and, on a desktop host, a button to the key
 * settings. The pictures are set once from the shared GameStatus while the page is built; after
 * that a press runs its toggle's handler, which plays the click and passes storeSwitch() a
 * reference to the matching flag, so the store and the running game change together. A toggle
 * whose pictures did not load stays null and is skipped, and the page works with the others.
 */
#include "screens/options_screen.h"

#include "common/host_services.h"
#include "common/settings_keys.h"
#include "engine/audio_engine.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "screens/screen_parts.h"

namespace pilo {
namespace {
constexpr const char* kClick = "sound/button_click.mp3";
constexpr const char* kMenuMusic = "sound/mainbgm.mp3";
} // namespace

Ref<Scene> OptionsScreen::scene()
{
    return screens::sceneWith(create());
}

Ref<OptionsScreen> OptionsScreen::create()
{
    return createScreen<OptionsScreen>();
}

bool OptionsScreen::init()
{
    if (!Screen::init()) {
        return false;
    }
    // Must be set before chkBtnState() and the handlers, which read the flags through this pointer
    // without a check.
    gameStatus = GameStatus::sharedInstance();

    addBackground(geometry().isIpad ? "option_bg-ipad.jpg" : "option_bg.jpg");
    addBottomBar();

    musicToggle_ = makeToggle("option_1_on.png", "option_1_off.png", base(105, 285),
                              &OptionsScreen::bgMusicOnOff);
    effectToggle_ = makeToggle("option_2_on.png", "option_2_off.png", base(232, 285),
                               &OptionsScreen::effectSoundOnOff);
    forecastToggle_ = makeToggle("option_3_on.png", "option_3_off.png", base(105, 157),
                                 &OptionsScreen::previewOnItem);
    gestureToggle_ = makeToggle("option_4_on.png", "option_4_off.png", base(232, 157),
                                &OptionsScreen::gestureOnItem);
    auto home = screens::makeButton(
        addImageSuffix("result_home.png"), addImageSuffix("result_home_on.png"),
        [this](Object*) { moveToMenuScene(); }, base(160, 60));

    // The menu sits at the origin so that the items' own base() positions count from the design
    // node's corner.
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    for (MenuItem* item :
         {static_cast<MenuItem*>(musicToggle_.get()), static_cast<MenuItem*>(effectToggle_.get()),
          static_cast<MenuItem*>(forecastToggle_.get()),
          static_cast<MenuItem*>(gestureToggle_.get()), static_cast<MenuItem*>(home.get())}) {
        // Null stands for an item whose pictures did not load; the others keep their places
        // because each position is fixed.
        if (item) {
            menu->addItem(item);
        }
    }
    if (isDesktopHost()) {
        if (auto keys = screens::makeButton(
                addImageSuffix("help_keys_bt.png"), addImageSuffix("help_keys_bt_on.png"),
                [this](Object*) { moveToKeySettings(); }, base(250, 60))) {
            menu->addItem(keys);
        }
    }
    designNode->addChild(menu, 1);

    // Runs last because it needs both the toggles and gameStatus.
    chkBtnState();
    return true;
}

// The handler is a member pointer, so one lambda shape serves the four switches: it is called on
// this screen at each press. The result may be null, which init() and chkBtnState() both allow
// for.
Ref<MenuItemToggle> OptionsScreen::makeToggle(const char* onPicture, const char* offPicture,
                                              Vec2 position, void (OptionsScreen::*handler)())
{
    const std::string on = addImageSuffix(onPicture), off = addImageSuffix(offPicture);
    auto onItem = MenuItemImage::create(on, on);
    auto offItem = MenuItemImage::create(off, off);
    // With one state missing the toggle would show the wrong picture for the other.
    if (!onItem || !offItem) {
        return nullptr;
    }
    auto toggle =
        MenuItemToggle::create([this, handler](Object*) { (this->*handler)(); }, {onItem, offItem});
    if (toggle) {
        toggle->setPosition(position);
    }
    return toggle;
}

void OptionsScreen::chkBtnState()
{
    // Pairs each toggle with its flag by value, a snapshot for this call; a flag changed elsewhere
    // later shows only after another call.
    const std::pair<MenuItemToggle*, bool> states[] = {
        {musicToggle_, gameStatus->bgMusicOn},
        {effectToggle_, gameStatus->effectSoundOn},
        {forecastToggle_, gameStatus->forecastOn},
        {gestureToggle_, gameStatus->gestureOn},
    };
    for (const auto& [toggle, on] : states) {
        if (toggle) {
            toggle->setSelectedIndex(on ? kOnIndex : kOffIndex);
        }
    }
}

// `value` is the flag inside GameStatus itself. A flag that is true stores 0 and becomes false;
// one that is false stores 1 and becomes true.
void OptionsScreen::storeSwitch(const char* key, bool& value)
{
    const bool old = value;
    auto& store = SettingsStore::instance();
    store.setIntegerForKey(key, old ? 0 : 1);
    store.flush();
    value = !old;
}

void OptionsScreen::bgMusicOnOff()
{
    playEffect(kClick);
    auto& audio = AudioEngine::instance();
    if (gameStatus->bgMusicOn) {
        // Read before storeSwitch() flips the flag: here bgMusicOn still holds the state the
        // player is leaving.
        audio.pauseBackgroundMusic();
    } else {
        // Straight to the engine: the switch is still off, so playBackground would not play.
        audio.playBackgroundMusic(kMenuMusic, false);
    }
    storeSwitch(keys::kBgMusic, gameStatus->bgMusicOn);
}

void OptionsScreen::effectSoundOnOff()
{
    // The click comes before the flip: turning effects off is heard, turning them on is not.
    playEffect(kClick);
    storeSwitch(keys::kEffectSound, gameStatus->effectSoundOn);
}

void OptionsScreen::previewOnItem()
{
    playEffect(kClick);
    storeSwitch(keys::kForecast, gameStatus->forecastOn);
}

void OptionsScreen::gestureOnItem()
{
    playEffect(kClick);
    storeSwitch(keys::kGesture, gameStatus->gestureOn);
}

void OptionsScreen::moveToMenuScene()
{
    playEffect(kClick);
    router().goMenu();
}

void OptionsScreen::moveToKeySettings()
{
    // While the router is not available the press does nothing, not even the click.
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    router().goKeySettings();
}

void OptionsScreen::onExit()
{
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    dropDesignTree();
    Screen::onExit();
}

} // namespace pilo
