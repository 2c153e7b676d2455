#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pilo {

class PlistValue;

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

// What reading a stage gave: the stage, null when it cannot be played (no property
// list, no "time" above 0), and one line naming the file for each fault, in order. A
// longer time than kLongestStageTime is cut to it; cells without a usable colour or off
// the 10 x 18 board are left out.
struct StageRead {
    std::optional<StageData> stage;
    std::vector<std::string> faults;
};

using ColourUsable = std::function<bool(int colour)>;

// A stage from its file's property list, already read; `file` names it in the faults.
StageRead stageFromPlist(const PlistValue& root, const std::string& file,
                         const ColourUsable& colourUsable);
// The same from a file path, for tools that run the rules without the engine.
StageRead readStageFileAt(const std::string& path, const ColourUsable& colourUsable);

// "plist/action<stage>.plist".
std::string stageFileName(int stage);

// The faults a stage file that cannot be read as a dictionary gives.
std::string stageMissingFault(const std::string& file);
std::string stageNotADictionaryFault(const std::string& file, std::string_view why);

} // namespace pilo
