#pragma once

#include <string>

namespace pilo::keys {

// Every stored key of the game, exactly as written on disk.
inline constexpr const char* kPlayTimes = "USER_DEF_PLAY_TIMES";
inline constexpr const char* kReviewed = "USER_DEF_REVIEWED";
inline constexpr const char* kBgMusic = "USER_DEF_BG_MUSIC";
inline constexpr const char* kEffectSound = "USER_DEF_EFFECT_SOUND";
inline constexpr const char* kForecast = "USER_DEF_FORECAST";
inline constexpr const char* kGesture = "USER_DEF_GESTURE";
inline constexpr const char* kJoystickType = "JoystickType";
inline constexpr const char* kBestScore = "BestScore";
inline constexpr const char* kDownloadComplete = "isDownloadComplete";
inline constexpr int kStageCount = 80;

// The desktop program's own keys: the key bound to each action (an index into the
// bindable key names), key repeat and soft drop in milliseconds, volumes in percent.
inline constexpr const char* kDesktopKeyPrefix = "DESKTOP_KEY_";
inline constexpr const char* kDesktopRepeatDelay = "DESKTOP_REPEAT_DELAY_MS";
inline constexpr const char* kDesktopRepeatInterval = "DESKTOP_REPEAT_INTERVAL_MS";
inline constexpr const char* kDesktopSoftDrop = "DESKTOP_SOFT_DROP_MS";
inline constexpr const char* kDesktopMusicVolume = "DESKTOP_MUSIC_VOLUME";
inline constexpr const char* kDesktopEffectVolume = "DESKTOP_EFFECT_VOLUME";
inline constexpr const char* kDesktopHideTouchButtons = "DESKTOP_HIDE_TOUCH_BUTTONS";

// "stage_07_grade", "stage_07_best"
std::string stageGrade(int stage);
std::string stageBest(int stage);

} // namespace pilo::keys
