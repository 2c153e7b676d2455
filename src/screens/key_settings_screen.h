#pragma once

#include "common/back_target.h"
#include "common/common.h"
#include "common/desktop_settings.h"
#include "common/key_capture.h"
#include "engine/menu.h"
#include "engine/scene.h"

#include <array>

namespace pilo {

// The desktop's page of keys and sound, reached from options: rebinding each action
// (press its key cap, then the new key), the key repeat, the soft-drop step, the two
// volumes and whether play shows the on-screen buttons. Every change is stored at once
// and heard or felt at once.
class KeySettings : public Common, public KeyCapture, public BackTarget {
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
    MenuItem* touchButtonsSwitch() const { return touchSwitch_; }
    const DesktopSettings& settings() const { return settings_; }

    MenuItem* capItem(KeyAction action) const { return caps_[size_t(action)]; }
    MenuItem* stepItem(int row, int direction) const
    {
        return direction < 0 ? minus_[size_t(row)] : plus_[size_t(row)];
    }

private:
    void buildRows();
    void showValues();
    float rowY(int row) const { return kRowTop - kRowStep * float(row); }

    DesktopSettings settings_;
    int waiting_ = -1;
    Menu* menu_ = nullptr;
    Node* values_ = nullptr;
    Node* waitMark_ = nullptr;
    std::array<MenuItem*, kKeyActionCount> caps_{};
    std::array<MenuItem*, kValueCount> minus_{}, plus_{};
    MenuItem* touchSwitch_ = nullptr;
};

} // namespace pilo
