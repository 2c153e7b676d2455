#pragma once

#include "engine/object.h"
#include "engine/resources/file_stamp.h"
#include "engine/resources/plist.h"
#include "engine/sprite_frame.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pilo {

// Sprite frames by name, filled from sprite sheets: an XML property list with a
// "frames" dictionary and a "metadata" dictionary naming the texture. Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // The texture is the one named in the sheet's metadata, looked up beside the sheet,
    // or the sheet's name with ".pvr.ccz" for ".plist" when the metadata is missing.
    // Loading a sheet that is already loaded does nothing. False, with one log line, when
    // the sheet or its texture cannot be read (and silently again until one of the two
    // files changes); frames that are malformed or lie outside the texture are logged
    // and skipped.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // The same with the texture named by the caller (resolved like any asset name).
    bool addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName);
    // A sheet already read, with its texture.
    bool addSpriteFramesWithDictionary(const PlistValue& sheet, Texture* texture,
                                       const std::string& sourceName);

    // Null when there is no such frame.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // The frames a loaded sheet brought (none when it is not loaded). Whoever holds
    // them keeps them through removeUnusedSpriteFrames.
    std::vector<Ref<SpriteFrame>> framesOfSheet(const std::string& plistName) const;
    // True the first time a missing frame's name is reported (and so worth a log line);
    // a screen that asks for the same missing frame again says nothing more.
    bool firstReportOfMissing(const std::string& name);
    void addSpriteFrame(const std::string& name, Ref<SpriteFrame> frame);

    // Drops the frames that nothing but the cache holds; their sheets may be loaded again.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    size_t count() const { return frames_.size(); }

private:
    friend class EngineContext;
    SpriteFrameCache() = default;
    bool load(const std::string& plistPath, const std::string* texturePath);
    bool addFrames(const PlistValue& sheet, Texture* texture, const std::string& sourceName,
                   std::vector<std::string>* added);

    std::map<std::string, Ref<SpriteFrame>> frames_;
    // Each loaded sheet with the frames it brought.
    std::map<std::string, std::vector<std::string>> sheets_;
    // Sheets that did not load, with their files as they were then.
    struct Failure {
        FileStamp sheet;
        std::string texturePath;
        FileStamp texture;
    };
    std::map<std::string, Failure> failed_;
    std::set<std::string> missingReported_;
    bool failedBefore(const std::string& plistPath) const;
};

} // namespace pilo
