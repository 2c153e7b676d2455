#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pilo {

class SettingsStore;

// What the player's keys do in play.
enum class KeyAction { MoveLeft, MoveRight, SoftDrop, HardDrop, Turn, Hold, Pause };
inline constexpr int kKeyActionCount = 7;

// The desktop program's keys and handling, kept in the settings store. The defaults
// play exactly as the on-screen controls do.
struct DesktopSettings {
    static constexpr int kDefaultRepeatDelayMs = 130;
    static constexpr int kDefaultRepeatIntervalMs = 30;
    static constexpr int kDefaultSoftDropMs = 100;
    static constexpr int kMinRepeatMs = 10, kMaxRepeatMs = 1000;
    static constexpr int kMinSoftDropMs = 10, kMaxSoftDropMs = 500;

    std::array<std::string, kKeyActionCount> keys{"left", "right", "down", "space", "up", "c", "p"};
    int repeatDelayMs = kDefaultRepeatDelayMs;
    int repeatIntervalMs = kDefaultRepeatIntervalMs;
    int softDropMs = kDefaultSoftDropMs;
    int musicVolume = 100;  // percent
    int effectVolume = 100; // percent
    // Play without the on-screen buttons (keyboard or pad players): they neither show
    // nor take touches; the pause button stays.
    bool hideTouchButtons = false;

    // Stored values out of range are clamped, an unknown key falls back to its default,
    // each with a log line.
    static DesktopSettings load(SettingsStore& store);
    // Writes every value and flushes.
    void save(SettingsStore& store) const;

    const std::string& keyFor(KeyAction action) const { return keys[size_t(action)]; }
    // Binds `name` to `action`; an action that had it takes the key `action` had, so no
    // key does two things and no action is left without one.
    void bind(KeyAction action, const std::string& name);
    // The bound keys first; then today's second keys (return, x, z, shift, escape,
    // backspace) while no action is bound to them.
    std::optional<KeyAction> actionFor(const std::string& name) const;
    bool isDefaultRepeat() const
    {
        return repeatDelayMs == kDefaultRepeatDelayMs &&
               repeatIntervalMs == kDefaultRepeatIntervalMs;
    }

    bool operator==(const DesktopSettings&) const = default;
};

// Every key a player may bind, in the order their indices are stored (append only).
const std::vector<std::string>& bindableKeyNames();
std::string storedKeyName(KeyAction action);

} // namespace pilo
