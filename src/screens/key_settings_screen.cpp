/*
 * Builds an editable page of settings: a key cap per action, minus and plus buttons around each
 * number, and a switch for the touch buttons. settings_ is the working copy; a change edits it,
 * saves it, then redraws from it, through buildRows for caps and switch or showValues for the
 * numbers alone. Rebinding takes two steps: startRebinding sets waiting_, marks the row and turns
 * the menu's touches off, and captureKey later takes the key or the cancel and ends the wait.
 * onExit lets go of the nodes held in nodes_.
 */
#include "screens/key_settings_screen.h"

#include "common/focus_ring.h"
#include "common/key_caps.h"
#include "engine/log.h"
#include "engine/resources/settings_store.h"
#include "screens/screen_parts.h"

#include <algorithm>
#include <string>

namespace pilo {
namespace {

constexpr const char* kClick = "sound/button_click.mp3";

// The member pointer lets stepValue and showValues serve every number with the same code; step and
// limits are in the field's own unit.
struct ValueRow {
    int DesktopSettings::*field;
    int step, lo, hi;
    const char* unit;
};

// The index here is the row number given to stepValue and to the minus and plus arrays, so
// reordering the entries also moves them on the page.
constexpr std::array<ValueRow, KeySettings::kValueCount> kValueRows{{
    {&DesktopSettings::repeatDelayMs, 10, DesktopSettings::kMinRepeatMs,
     DesktopSettings::kMaxRepeatMs, "unit_ms.png"},
    {&DesktopSettings::repeatIntervalMs, 5, DesktopSettings::kMinRepeatMs,
     DesktopSettings::kMaxRepeatMs, "unit_ms.png"},
    {&DesktopSettings::softDropMs, 10, DesktopSettings::kMinSoftDropMs,
     DesktopSettings::kMaxSoftDropMs, "unit_ms.png"},
    {&DesktopSettings::musicVolume, 10, 0, 100, "unit_pct.png"},
    {&DesktopSettings::effectVolume, 10, 0, 100, "unit_pct.png"},
}};

// These names end a wait without binding; captureKey tests them before it binds, so neither can be
// given to an action here.
bool isCancelKey(const std::string& name)
{
    return name == "escape" || name == "pad_b";
}

} // namespace

Ref<Scene> KeySettings::scene()
{
    return screens::sceneWith(create());
}

Ref<KeySettings> KeySettings::create()
{
    return createScreen<KeySettings>();
}

bool KeySettings::init()
{
    if (!Screen::init()) {
        return false;
    }
    // Must come before buildRows, which picks the cap and switch pictures from these settings.
    settings_ = DesktopSettings::load(SettingsStore::instance());
    const bool korean = getLocale() == 1;
    const char* page =
        korean ? (geometry().isIpad ? "desktop_settings_kr-ipad.jpg" : "desktop_settings_kr.jpg")
               : (geometry().isIpad ? "desktop_settings_en-ipad.jpg" : "desktop_settings_en.jpg");
    addBackground(page);
    addBottomBar();
    buildRows();
    return true;
}

// Replaces the whole menu, since each cap's picture is chosen when its button is made. After a
// rebinding this also swaps the menu whose touches were off for a fresh one. Item pointers taken
// earlier from capItem or stepItem are out of date afterwards.
void KeySettings::buildRows()
{
    if (nodes_.menu) {
        nodes_.menu->removeFromParent(true);
    }
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    for (int a = 0; a < kKeyActionCount; ++a) {
        const std::string cap = addImageSuffix("key_" + settings_.keyFor(KeyAction(a)) + ".png");
        auto item = screens::makeButton(
            cap, cap, [this, a](Object*) { startRebinding(KeyAction(a)); }, base(kCapX, rowY(a)));
        // Stored even when null, so the slot never keeps an item of the menu just removed.
        nodes_.caps[size_t(a)] = item;
        if (item) {
            menu->addItem(item);
        }
    }
    for (int r = 0; r < kValueCount; ++r) {
        // Rows are numbered down the page: actions first, then the numbers, then the switch. Row 0
        // is at 404 and row 2 at 354.
        const float y = rowY(kKeyActionCount + r);
        auto minus = screens::makeButton(
            addImageSuffix("value_minus.png"), addImageSuffix("value_minus_on.png"),
            [this, r](Object*) { stepValue(r, -1); }, base(kMinusX, y));
        auto plus = screens::makeButton(
            addImageSuffix("value_plus.png"), addImageSuffix("value_plus_on.png"),
            [this, r](Object*) { stepValue(r, 1); }, base(kPlusX, y));
        nodes_.minus[size_t(r)] = minus;
        nodes_.plus[size_t(r)] = plus;
        for (const auto& item : {minus, plus}) {
            if (item) {
                menu->addItem(item);
            }
        }
    }
    const char* state = settings_.hideTouchButtons ? "toggle_on.png" : "toggle_off.png";
    auto toggle = screens::makeButton(
        addImageSuffix(state), addImageSuffix(state), [this](Object*) { toggleTouchButtons(); },
        base(kValueX, rowY(kKeyActionCount + kValueCount)));
    nodes_.touchSwitch = toggle;
    if (toggle) {
        menu->addItem(toggle);
    }
    if (auto home = screens::makeButton(
            addImageSuffix("result_home.png"), addImageSuffix("result_home_on.png"),
            [this](Object*) { goBack(); }, base(160, 50))) {
        menu->addItem(home);
    }
    designNode->addChild(menu, 2);
    nodes_.menu = menu;
    showValues();
}

void KeySettings::showValues()
{
    if (nodes_.values) {
        nodes_.values->removeFromParent(true);
    }
    auto layer = Node::create();
    for (int r = 0; r < kValueCount; ++r) {
        const ValueRow& row = kValueRows[size_t(r)];
        std::vector<Ref<Node>> pictures;
        // One picture per digit: 120 becomes num_1, num_2 and num_0, with the unit's picture after
        // them.
        for (char c : std::to_string(settings_.*row.field)) {
            pictures.push_back(Sprite::create(addImageSuffix(std::string("num_") + c + ".png")));
        }
        pictures.push_back(Sprite::create(addImageSuffix(row.unit)));
        auto shown = pictureRow(pictures, 0);
        shown->setPosition(base(kValueX, rowY(kKeyActionCount + r)));
        layer->addChild(shown);
    }
    designNode->addChild(layer, 2);
    nodes_.values = layer;
}

void KeySettings::startRebinding(KeyAction action)
{
    playEffect(kClick);
    // A call during a wait moves the mark to the new row instead of leaving two.
    if (nodes_.waitMark) {
        nodes_.waitMark->removeFromParent(true);
        nodes_.waitMark = nullptr;
    }
    waiting_ = int(action);
    const bool korean = getLocale() == 1;
    if (auto mark =
            Sprite::create(addImageSuffix(korean ? "key_wait_kr.png" : "key_wait_en.png"))) {
        mark->setPosition(base(kCapX, rowY(waiting_)));
        designNode->addChild(mark, 3);
        nodes_.waitMark = mark;
    }
    if (nodes_.menu) {
        // The next key is the binding; the pointer cannot half-press another row meanwhile.
        nodes_.menu->setTouchEnabled(false);
    }
}

// Returns whether the key was used up here. Outside a wait it is false; during one it is true even
// for a key that cannot be bound, so the caller can tell the page took it.
bool KeySettings::captureKey(const std::string& keyName)
{
    if (waiting_ < 0) {
        return false;
    }
    const auto& names = bindableKeyNames();
    const bool bindable = std::find(names.begin(), names.end(), keyName) != names.end();
    if (!bindable && !isCancelKey(keyName)) {
        return true; // F3, F11 or a pad button: still waiting
    }
    const auto action = KeyAction(waiting_);
    // The action is copied out first, because clearing waiting_ loses the row being bound.
    waiting_ = -1;
    if (nodes_.waitMark) {
        nodes_.waitMark->removeFromParent(true);
        nodes_.waitMark = nullptr;
    }
    if (!isCancelKey(keyName)) {
        settings_.bind(action, keyName);
        settings_.save(SettingsStore::instance());
        PILO_LOGI("settings", "%s bound to %s", storedKeyName(action).c_str(), keyName.c_str());
        // Redraws every cap from settings_, not just the one that was pressed.
        buildRows();
    } else if (nodes_.menu) {
        // On a cancel nothing was rebuilt, so the old menu needs its touches back.
        nodes_.menu->setTouchEnabled(true);
    }
    // Looked up after the rebuild, when caps holds the new item rather than the removed one.
    focus::focusOn(*this, capItem(action));
    return true;
}

void KeySettings::stepValue(int row, int direction)
{
    if (row < 0 || row >= kValueCount) {
        return;
    }
    const ValueRow& r = kValueRows[size_t(row)];
    int& value = settings_.*r.field;
    // Held at the limits rather than refused: a volume of 95 stepped up gives 100, and the next
    // step down gives 90.
    value = std::clamp(value + direction * r.step, r.lo, r.hi);
    settings_.save(SettingsStore::instance());
    applyVolumes();
    // After the level changes, so the click is heard at the new effect volume.
    playEffect(kClick);
    // Only the numbers are redrawn; the menu stays, so the button that was pressed is still there
    // for the next step.
    showValues();
}

void KeySettings::toggleTouchButtons()
{
    settings_.hideTouchButtons = !settings_.hideTouchButtons;
    settings_.save(SettingsStore::instance());
    playEffect(kClick);
    buildRows();
    // The rebuild made a new switch, so focus has to be put on that one.
    focus::focusOn(*this, nodes_.touchSwitch.get());
}

void KeySettings::goBack()
{
    // While the router is not available the press is dropped, without even a click.
    if (!router().isAvailable()) {
        return;
    }
    playEffect(kClick);
    router().goOption();
}

void KeySettings::onExit()
{
    dropDesignTree();
    // Resets all the held nodes in one assignment, so a field added to Nodes is let go of here
    // too.
    nodes_ = {};
    Screen::onExit();
}

} // namespace pilo
