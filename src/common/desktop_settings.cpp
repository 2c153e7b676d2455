/*
 * Loads, saves and changes the key bindings and handling values of the desktop program. Bindings
 * are stored as indices into bindableKeyNames(), one entry per action, while memory holds the
 * names. load() starts from the defaults and puts each stored key through bind(), whose swapping
 * keeps the actions' keys distinct. In play, actionFor() turns a key name back into an action.
 */
#include "common/desktop_settings.h"

#include "common/settings_keys.h"
#include "engine/log.h"
#include "engine/resources/settings_store.h"

#include <algorithm>

namespace pilo {
namespace {

// Indexed by KeyAction, so the order must match the enum. The names are part of the stored keys,
// and changing one would lose that binding.
constexpr std::array<const char*, kKeyActionCount> kActionNames = {
    "MOVE_LEFT", "MOVE_RIGHT", "SOFT_DROP", "HARD_DROP", "TURN", "HOLD", "PAUSE"};

int indexOfKey(const std::string& name)
{
    const auto& names = bindableKeyNames();
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : int(at - names.begin());
}

// Only the returned value is corrected; the store keeps the old number until save() writes.
int clamped(SettingsStore& store, const char* key, int fallback, int lo, int hi)
{
    const int value = store.getIntegerForKey(key, fallback);
    const int kept = std::clamp(value, lo, hi);
    if (kept != value) {
        PILO_LOGW("settings", "%s: stored %d is outside %d..%d; using %d", key, value, lo, hi,
                  kept);
    }
    return kept;
}

} // namespace

const std::vector<std::string>& bindableKeyNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"left",   "right",     "up",     "down",  "space",
                                      "return", "backspace", "escape", "shift", "tab"};
        // After the ten named keys come 'a' at 10 to 'z' at 35, then '0' at 36 to '9' at 45. A
        // stored index means a different key if anything moves.
        for (char c = 'a'; c <= 'z'; ++c) {
            n.emplace_back(1, c);
        }
        for (char c = '0'; c <= '9'; ++c) {
            n.emplace_back(1, c);
        }
        return n;
    }();
    return names;
}

std::string storedKeyName(KeyAction action)
{
    return std::string(keys::kDesktopKeyPrefix) + kActionNames[size_t(action)];
}

DesktopSettings DesktopSettings::load(SettingsStore& store)
{
    DesktopSettings s;
    const auto& names = bindableKeyNames();
    for (int a = 0; a < kKeyActionCount; ++a) {
        const auto action = KeyAction(a);
        const std::string key = storedKeyName(action);
        const int index = store.getIntegerForKey(key, -1);
        if (index == -1) {
            continue; // never bound: today's key
        }
        if (index < 0 || size_t(index) >= names.size()) {
            PILO_LOGW("settings", "%s: stored key %d is unknown; using %s", key.c_str(), index,
                      s.keys[size_t(a)].c_str());
            continue;
        }
        // Binding in action order is enough to restore a full saved set: when the stored keys are
        // distinct, the swap in bind() can only touch actions whose own key has not been read yet.
        s.bind(action, names[size_t(index)]);
    }
    s.repeatDelayMs = clamped(store, keys::kDesktopRepeatDelay, kDefaultRepeatDelayMs, kMinRepeatMs,
                              kMaxRepeatMs);
    s.repeatIntervalMs = clamped(store, keys::kDesktopRepeatInterval, kDefaultRepeatIntervalMs,
                                 kMinRepeatMs, kMaxRepeatMs);
    s.softDropMs =
        clamped(store, keys::kDesktopSoftDrop, kDefaultSoftDropMs, kMinSoftDropMs, kMaxSoftDropMs);
    s.musicVolume = clamped(store, keys::kDesktopMusicVolume, 100, 0, 100);
    s.effectVolume = clamped(store, keys::kDesktopEffectVolume, 100, 0, 100);
    s.hideTouchButtons = store.getIntegerForKey(keys::kDesktopHideTouchButtons, 0) != 0;
    return s;
}

void DesktopSettings::save(SettingsStore& store) const
{
    for (int a = 0; a < kKeyActionCount; ++a) {
        // A name outside the list is written as -1, which load() takes as never bound.
        store.setIntegerForKey(storedKeyName(KeyAction(a)), indexOfKey(keys[size_t(a)]));
    }
    store.setIntegerForKey(keys::kDesktopRepeatDelay, repeatDelayMs);
    store.setIntegerForKey(keys::kDesktopRepeatInterval, repeatIntervalMs);
    store.setIntegerForKey(keys::kDesktopSoftDrop, softDropMs);
    store.setIntegerForKey(keys::kDesktopMusicVolume, musicVolume);
    store.setIntegerForKey(keys::kDesktopEffectVolume, effectVolume);
    store.setIntegerForKey(keys::kDesktopHideTouchButtons, hideTouchButtons ? 1 : 0);
    store.flush();
}

void DesktopSettings::bind(KeyAction action, const std::string& name)
{
    if (indexOfKey(name) < 0) {
        PILO_LOGW("settings", "key '%s' cannot be bound", name.c_str());
        return;
    }
    std::string& mine = keys[size_t(action)];
    // The old key goes to the other action before it is overwritten. From the defaults, binding
    // Turn to "space" leaves HardDrop on "up".
    for (auto& other : keys) {
        if (&other != &mine && other == name) {
            other = mine;
        }
    }
    mine = name;
}

std::optional<KeyAction> DesktopSettings::actionFor(const std::string& name) const
{
    // Bound keys win, so binding "x" to Hold takes it away from Turn below.
    for (int a = 0; a < kKeyActionCount; ++a) {
        if (keys[size_t(a)] == name) {
            return KeyAction(a);
        }
    }
    static constexpr std::pair<const char*, KeyAction> kSecondKeys[] = {
        {"return", KeyAction::HardDrop}, {"x", KeyAction::Turn},
        {"z", KeyAction::Turn},          {"shift", KeyAction::Hold},
        {"escape", KeyAction::Pause},    {"backspace", KeyAction::Pause},
    };
    for (const auto& [key, action] : kSecondKeys) {
        if (name == key) {
            return action;
        }
    }
    return std::nullopt;
}

} // namespace pilo
