/*
 * Finds a stage's plist through the asset lookup, parses it and hands the dictionary to
 * stageFromPlist. Every outcome leaves through logged, so the faults are written out before the
 * caller gets a stage or nothing.
 */
#include "play/stage_file.h"

#include "engine/log.h"
#include "engine/resources/file_utils.h"

namespace pilo {
namespace {

constexpr const char* kTag = "stage";

// Faults are logged whether or not a stage came with them.
std::optional<StageData> logged(StageRead read)
{
    for (const std::string& fault : read.faults) {
        PILO_LOGE(kTag, "%s", fault.c_str());
    }
    return std::move(read.stage);
}

} // namespace

std::optional<StageData> readStageFile(const std::string& name, const ColourUsable& colourUsable)
{
    auto& files = FileUtils::instance();
    const std::string path = files.fullPathForFilename(name);
    if (!files.isFileExist(path)) {
        return logged({std::nullopt, {stageMissingFault(name)}});
    }
    std::string why;
    const auto root = files.dictionaryWithContentsOfFile(path, &why);
    if (!root) {
        return logged(
            {std::nullopt, {stageNotADictionaryFault(name, why.empty() ? "unreadable" : why)}});
    }
    return logged(stageFromPlist(*root, name, colourUsable));
}

} // namespace pilo
