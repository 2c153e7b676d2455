/*
 * Reads an action stage from a property list into a StageData holding a time and the cells to
 * start with. readStageFile() looks a name up through FileUtils and readStageFileAt() opens a path
 * directly; both end in stageFrom(), which checks the content. A fault in the file itself or a
 * missing or unusable time gives nullopt and a log line. Faults in the cells only cost the cell
 * concerned, or all of them when the array is absent, and the stage still loads.
 */
#include "play/stage_file.h"

#include "common/common.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/plist.h"
#include "play/game.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace pilo {
namespace {

constexpr const char* kTag = "stage";

// A whole number read as text, the way the stage files have always been read; null
// when the value is missing, a container or beyond an int.
std::optional<int> textInteger(const PlistValue* v)
{
    if (!v || v->isDict() || v->isArray()) {
        return std::nullopt;
    }
    // The wide value serves only to refuse numbers beyond an int; the result itself comes from the
    // text through kpGetInt().
    const int64_t wide = v->asInt();
    if (wide > INT_MAX || wide < INT_MIN) {
        return std::nullopt;
    }
    return Common::kpGetInt(v->asString());
}

} // namespace

std::string stageFileName(int stage)
{
    // Forty bytes hold the 18 fixed characters, up to 11 for an int and the closing zero; stage 7
    // gives plist/action7.plist.
    char name[40];
    std::snprintf(name, sizeof name, "plist/action%i.plist", stage);
    return name;
}

namespace {

std::optional<StageData> stageFrom(const PlistValue& root, const char* file,
                                   const std::function<bool(int colour)>& colourUsable);

} // namespace

std::optional<StageData> readStageFile(const std::string& name,
                                       const std::function<bool(int colour)>& colourUsable)
{
    const char* file = name.c_str();
    auto& files = FileUtils::instance();
    const std::string path = files.fullPathForFilename(name);
    if (!files.isFileExist(path)) {
        PILO_LOGE(kTag, "%s: stage file is missing; the stage cannot be played", file);
        return std::nullopt;
    }
    std::string why;
    const auto root = files.dictionaryWithContentsOfFile(path, &why);
    if (!root) {
        PILO_LOGE(kTag,
                  "%s: not a property list with a dictionary at its root (%s); the stage "
                  "cannot be played",
                  file, why.empty() ? "unreadable" : why.c_str());
        return std::nullopt;
    }
    return stageFrom(*root, file, colourUsable);
}

std::optional<StageData> readStageFileAt(const std::string& path,
                                         const std::function<bool(int colour)>& colourUsable)
{
    const char* file = path.c_str();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PILO_LOGE(kTag, "%s: stage file is missing; the stage cannot be played", file);
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    const auto root = parsePlist(std::string_view(text), path, &why);
    // A list can parse and still have an array as its root, in which case why may be empty, so the
    // message brings its own reason.
    if (!root || !root->isDict()) {
        PILO_LOGE(kTag,
                  "%s: not a property list with a dictionary at its root (%s); the stage "
                  "cannot be played",
                  file, why.empty() ? "its root is not a dictionary" : why.c_str());
        return std::nullopt;
    }
    return stageFrom(*root, file, colourUsable);
}

namespace {

std::optional<StageData> stageFrom(const PlistValue& rootValue, const char* file,
                                   const std::function<bool(int colour)>& colourUsable)
{
    const PlistValue* root = &rootValue;
    StageData stage;
    const PlistValue* timeValue = root->find("time");
    if (!timeValue) {
        PILO_LOGE(kTag, "%s: no \"time\"; the stage cannot be played", file);
        return std::nullopt;
    }
    const auto time = textInteger(timeValue);
    if (!time) {
        PILO_LOGE(kTag, "%s: \"time\" is not a whole number of seconds; the stage cannot be played",
                  file);
        return std::nullopt;
    }
    if (*time <= 0) {
        PILO_LOGE(kTag, "%s: \"time\" is %d, not above 0; the stage cannot be played", file, *time);
        return std::nullopt;
    }
    stage.time = *time;
    // Too long a time is cut, not refused, so the stage stays playable.
    if (stage.time > kLongestStageTime) {
        PILO_LOGE(kTag, "%s: \"time\" is %d s, more than the clock can count; it is cut to %d s",
                  file, stage.time, kLongestStageTime);
        stage.time = kLongestStageTime;
    }

    const PlistValue* cells = root->find("cells");
    if (!cells || !cells->isArray()) {
        PILO_LOGE(kTag, "%s: no \"cells\" array; the stage starts from an empty board", file);
        return stage;
    }
    int index = -1;
    for (const PlistValue& element : cells->array()) {
        // Counted before any check, so the number in a log line is the element's place in the
        // array, from 0, even after skipped cells.
        ++index;
        if (!element.isDict()) {
            PILO_LOGE(kTag, "%s: cell %d is not a dictionary; skipped", file, index);
            continue;
        }
        const auto colour = textInteger(element.find("color"));
        if (!colour) {
            PILO_LOGE(kTag, "%s: cell %d has no \"color\"; skipped", file, index);
            continue;
        }
        // The caller decides which colours can be used; a cell refused here never reaches the
        // stage data.
        if (!colourUsable(*colour)) {
            PILO_LOGE(kTag, "%s: cell %d has colour %d, which has no cell picture; skipped", file,
                      index, *colour);
            continue;
        }
        const PlistValue* position = element.find("position");
        Vec2 p;
        // Finiteness is tested here because NaN compares false with everything and would pass the
        // range check below, and turning it into an int is undefined.
        if (!position || !position->isString() || !parsePoint(position->asString(), p) ||
            !std::isfinite(p.x) || !std::isfinite(p.y)) {
            PILO_LOGE(kTag, "%s: cell %d has no \"position\" of the form {x,y}; skipped", file,
                      index);
            continue;
        }
        // Compared before the fraction is cut: -0.5 is refused here, though int() would make it 0.
        if (p.x < 0 || p.y < 0 || p.x >= Game::kColumns || p.y >= Game::kRows) {
            PILO_LOGE(kTag, "%s: cell %d at {%g,%g} lies off the board; skipped", file, index,
                      double(p.x), double(p.y));
            continue;
        }
        // The fraction is dropped, so {3.7,2} lands in column 3, row 2. Cells sharing a position
        // are all kept, in file order.
        stage.cells.push_back({*colour, int(p.x), int(p.y)});
    }
    return stage;
}

} // namespace

} // namespace pilo
