/*
 * Turns an action stage's property list into a play time and a list of preset cells, with faults
 * noted as lines of text. readStageFileAt loads the file and, once its root proves to be a
 * dictionary, hands over to stageFromPlist, which a caller holding a parsed list can enter
 * directly. A bad time ends the read with no stage, while a bad cell costs only that cell. The
 * stage is built in a local and moved into the result only on the paths that accept it, so a
 * result can carry both a stage and faults.
 */
#include "core/stage_file.h"

#include "core/game_state.h"
#include "formats/plist.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace pilo {
namespace {

std::string line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string line(const char* fmt, ...)
{
    // vsnprintf cuts the text at 511 characters, so a very long path shortens the message instead
    // of overrunning the buffer.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// A whole number read as text, the way the stage files have always been read (atoi's
// rules, saturated at the int range); null when the value is missing, a container or
// beyond an int.
std::optional<int> textInteger(const PlistValue* v)
{
    if (!v || v->isDict() || v->isArray()) {
        return std::nullopt;
    }
    // A value whose asInt() lies beyond an int is refused here; the clamp below only bounds what
    // the text parse yields.
    const int64_t wide = v->asInt();
    if (wide > INT_MAX || wide < INT_MIN) {
        return std::nullopt;
    }
    // Parsing stops at the first non-digit: "12abc" gives 12, and text with no leading number
    // gives 0, not null.
    const long long text = std::strtoll(v->asString().c_str(), nullptr, 10);
    return int(std::clamp<long long>(text, INT_MIN, INT_MAX));
}

} // namespace

std::string stageFileName(int stage)
{
    char name[40];
    std::snprintf(name, sizeof name, "plist/action%i.plist", stage);
    return name;
}

std::string stageMissingFault(const std::string& file)
{
    return line("%s: stage file is missing; the stage cannot be played", file.c_str());
}

std::string stageNotADictionaryFault(const std::string& file, std::string_view why)
{
    return line("%s: not a property list with a dictionary at its root (%.*s); the stage "
                "cannot be played",
                file.c_str(), int(why.size()), why.data());
}

StageRead readStageFileAt(const std::string& path, const ColourUsable& colourUsable)
{
    StageRead read;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        read.faults.push_back(stageMissingFault(path));
        return read;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    const auto root = readPlistXml(text, why);
    if (!root || !root->isDict()) {
        // Both arms become one temporary std::string, which lives to the end of this statement and
        // so outlasts the string_view made from it.
        read.faults.push_back(
            stageNotADictionaryFault(path, root ? "its root is not a dictionary" : why));
        return read;
    }
    return stageFromPlist(*root, path, colourUsable);
}

StageRead stageFromPlist(const PlistValue& root, const std::string& fileName,
                         const ColourUsable& colourUsable)
{
    StageRead read;
    auto& faults = read.faults;
    const char* file = fileName.c_str();
    StageData stage;
    const PlistValue* timeValue = root.find("time");
    if (!timeValue) {
        faults.push_back(line("%s: no \"time\"; the stage cannot be played", file));
        return read;
    }
    const auto time = textInteger(timeValue);
    if (!time) {
        faults.push_back(line(
            "%s: \"time\" is not a whole number of seconds; the stage cannot be played", file));
        return read;
    }
    if (*time <= 0) {
        faults.push_back(
            line("%s: \"time\" is %d, not above 0; the stage cannot be played", file, *time));
        return read;
    }
    stage.time = *time;
    if (stage.time > kLongestStageTime) {
        faults.push_back(
            line("%s: \"time\" is %d s, more than the clock can count; it is cut to %d s", file,
                 stage.time, kLongestStageTime));
        // 16777216 becomes 16777215, and the stage is still accepted with the fault beside it.
        stage.time = kLongestStageTime;
    }

    const PlistValue* cells = root.find("cells");
    if (!cells || !cells->isArray()) {
        faults.push_back(
            line("%s: no \"cells\" array; the stage starts from an empty board", file));
        read.stage = std::move(stage);
        return read;
    }
    int index = -1;
    for (const PlistValue& element : cells->array()) {
        // Counted before any skip, so the number in a fault is the element's place in the array,
        // from 0.
        ++index;
        if (!element.isDict()) {
            faults.push_back(line("%s: cell %d is not a dictionary; skipped", file, index));
            continue;
        }
        const auto colour = textInteger(element.find("color"));
        if (!colour) {
            faults.push_back(line("%s: cell %d has no \"color\"; skipped", file, index));
            continue;
        }
        if (!colourUsable(*colour)) {
            faults.push_back(line("%s: cell %d has colour %d, which has no cell picture; skipped",
                                  file, index, *colour));
            continue;
        }
        const PlistValue* position = element.find("position");
        float x = 0;
        float y = 0;
        // NaN has to be caught here: it compares false with every bound, so the range test below
        // would let it through to the int conversion.
        if (!position || !position->isString() ||
            !readNumberPair(position->asString(), x, y, nullptr) || !std::isfinite(x) ||
            !std::isfinite(y)) {
            faults.push_back(
                line("%s: cell %d has no \"position\" of the form {x,y}; skipped", file, index));
            continue;
        }
        // Tested as floats, before truncation, since -0.5 would otherwise become column 0; 9.7
        // passes and lands in column 9, while 10 is off the board.
        if (x < 0 || y < 0 || x >= GameState::kColumns || y >= GameState::kRows) {
            faults.push_back(line("%s: cell %d at {%g,%g} lies off the board; skipped", file, index,
                                  double(x), double(y)));
            continue;
        }
        stage.cells.push_back({*colour, int(x), int(y)});
    }
    read.stage = std::move(stage);
    return read;
}

} // namespace pilo
