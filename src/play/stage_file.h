#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pilo {

// One preset cell of an action stage: colour index k (drawn with frame k + 1), column
// from the left and row from the bottom.
struct StageCell {
    int colour = 0;
    int column = 0;
    int row = 0;
};

struct StageData {
    int time = 0; // seconds, always above 0
    std::vector<StageCell> cells;
};

// Reads "plist/action<stage>.plist" (or any name) through the asset lookup. Null when
// the stage cannot be played: the file is missing or not a property list, or it has no
// "time" above 0. Cells without a usable colour or with a position off the 10 x 18
// board are left out. Every fault is one log line naming the file.
std::optional<StageData> readStageFile(const std::string& name,
                                       const std::function<bool(int colour)>& colourUsable);

std::string stageFileName(int stage);

} // namespace pilo
