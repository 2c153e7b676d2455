#pragma once

#include "engine/scene.h"

#include <array>
#include <functional>

namespace pilo {

// The screens the routes lead to. The layers above (play, screens) register how each
// is built, so the routes in the base layer need not know them.
// KeySettings and BestScores are the desktop program's own screens.
enum class ScreenId { Splash, Menu, Play, StageSelect, Help, Option, KeySettings, BestScores };
inline constexpr size_t kScreenIdCount = size_t(ScreenId::BestScores) + 1;

using SceneBuilder = std::function<Ref<Scene>()>;
// How each screen is built, kept in the game's context.
using ScreenBuilders = std::array<SceneBuilder, kScreenIdCount>;
void registerScreen(ScreenId id, SceneBuilder builder);
// Null (and a log line) when nothing is registered or the screen fails to build.
Ref<Scene> buildScreen(ScreenId id);

} // namespace pilo
