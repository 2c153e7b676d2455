#pragma once

#include "common/back_target.h"
#include "common/desktop_settings.h"
#include "common/key_capture.h"
#include "common/screen.h"
#include "engine/menu.h"
#include "engine/scene.h"

#include <array>

namespace pilo {

// The desktop's page of keys and sound, reached from options: rebinding each action
// (press its key cap, then the new key), the key repeat, the soft-drop step, the two
// volumes and whether play shows the on-screen buttons. Every change is stored at once
// and heard or felt at once.
class KeySettings : public Screen, public KeyCapture, public BackTarget {
public:
    static constexpr float kRowTop = 404, kRowStep = 25;
    static constexpr float kCapX = 250, kMinusX = 196, kValueX = 244, kPlusX = 292;
    static constexpr int kValueCount =
        5; // repeat delay, repeat interval, soft drop, music, effects

    static Ref<Scene> scene();
    static Ref<KeySettings> create();
    ~KeySettings() override = default;
    bool init() override;
    void onExit() override;

    bool captureKey(const std::string& keyName) override;
    void goBack() override;

    // Waits for the next key for `action`.
    void startRebinding(KeyAction action);
    bool isWaitingForKey() const { return waiting_ >= 0; }
    // One step down (-1) or up (+1) of value row `row`.
    void stepValue(int row, int direction);
    // The switch of the last row: play with or without the on-screen buttons.
    void toggleTouchButtons();
    MenuItem* touchButtonsSwitch() const { return nodes_.touchSwitch.get(); }
    const DesktopSettings& settings() const { return settings_; }

    MenuItem* capItem(KeyAction action) const { return nodes_.caps[size_t(action)].get(); }
    MenuItem* stepItem(int row, int direction) const
    {
        return (direction < 0 ? nodes_.minus : nodes_.plus)[size_t(row)].get();
    }

private:
    void buildRows();
    void showValues();
    float rowY(int row) const { return kRowTop - kRowStep * float(row); }

    DesktopSettings settings_;
    int waiting_ = -1;
    // The nodes it reaches again, held by count and let go of together on exit; only
    // descendants of the screen.
    struct Nodes {
        Ref<Menu> menu;
        Ref<Node> values;
        Ref<Node> waitMark;
        std::array<Ref<MenuItem>, kKeyActionCount> caps{};
        std::array<Ref<MenuItem>, kValueCount> minus{}, plus{};
        Ref<MenuItem> touchSwitch;
    } nodes_;
};

} // namespace pilo
