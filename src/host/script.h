#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pilo {

// One line of a --script file. Points are base units of the 320 x 480 grid.
struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Key, KeyDown, KeyUp, Screenshot, Sync, Resize };
    Kind kind = Kind::Wait;
    int line = 0;
    long frames = 0;
    float x = 0, y = 0; // a point, or a window size in pixels for Resize
    std::string text; // key name (lower case), screenshot path or sync name
};

// Parses the whole script; on the first bad line returns nothing and sets `error` to
// "script line N: ...".
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& source,
                                                      std::string& error);

// Key names the script and the keyboard understand.
bool isKnownKeyName(const std::string& lowerCaseName);

} // namespace pilo
