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
    int time = 0; // seconds, 1 to kLongestStageTime
    std::vector<StageCell> cells;
};

// The clock keeps its seconds in a float: past 2^24 a tick no longer changes it, and
// the read-out's int conversion runs out of range. Longer times are cut to this.
inline constexpr int kLongestStageTime = (1 << 24) - 1;

// Reads "plist/action<stage>.plist" (or any name) through the asset lookup. Null when
// the stage cannot be played: the file is missing or not a property list, or it has no
// "time" above 0. A longer time than kLongestStageTime is cut to it. Cells without a
// usable colour or with a position off the 10 x 18 board are left out. Every fault is
// one log line naming the file.
std::optional<StageData> readStageFile(const std::string& name,
                                       const std::function<bool(int colour)>& colourUsable);

// The same from a file path, without the asset lookup: for tools that run the rules
// without the engine.
std::optional<StageData> readStageFileAt(const std::string& path,
                                         const std::function<bool(int colour)>& colourUsable);

std::string stageFileName(int stage);

} // namespace pilo
