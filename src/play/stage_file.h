#pragma once

#include "core/stage_file.h"

#include <optional>
#include <string>

namespace pilo {

// Reads "plist/action<stage>.plist" (or any name) through the asset lookup: the stage,
// or null when it cannot be played. Every fault is one log line naming the file.
std::optional<StageData> readStageFile(const std::string& name, const ColourUsable& colourUsable);

} // namespace pilo
