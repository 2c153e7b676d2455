/*
 * Turns sprite sheets into frames that are found by name. Both file loaders resolve their names
 * and meet in load(), which passes over sheets already loaded or still failing as before, reads
 * the property list, picks and loads the texture, and hands over to addFrames(). There
 * checkFrame() judges each entry and the usable ones go into frames_. sheets_ keeps the names a
 * sheet brought; removing a frame by name or as unused also drops its sheet's entry, which lets
 * load() bring the frame back.
 */
#include "engine/resources/sprite_frame_cache.h"

#include "engine/engine_context.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"

#include <cmath>

namespace pilo {
namespace {

constexpr const char* kTag = "SpriteFrameCache";

// Keeps the trailing slash so that a file name can be appended directly: "ui/hero.plist" gives
// "ui/". A path without a slash gives an empty folder.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "ui/hero.plist" gives "ui/hero.pvr.ccz". A path that does not end in ".plist", or is nothing but
// that ending, keeps its whole text and gets the new ending added.
std::string defaultTextureName(const std::string& plistPath)
{
    constexpr std::string_view ext = ".plist";
    if (plistPath.size() > ext.size() && plistPath.ends_with(ext)) {
        return plistPath.substr(0, plistPath.size() - ext.size()) + ".pvr.ccz";
    }
    return plistPath + ".pvr.ccz";
}

// NaN makes every ordering comparison false, so it would slip through the size and bounds checks
// in checkFrame(); this has to run before them.
bool finite(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Why a frame cannot be used, or empty when it can.
std::string checkFrame(const PlistValue& entry, const Texture& texture, Rect& rect, bool& rotated,
                       Vec2& offset, Size& original)
{
    // The output parameters are filled along the way, also for an entry that is rejected later, so
    // they mean something only when the returned text is empty.
    if (!entry.isDict()) {
        return "not a dictionary";
    }
    const PlistValue* frame = entry.find("frame");
    if (!frame || !parseRect(frame->asString(), rect) || !finite(rect)) {
        return "no readable \"frame\" rectangle";
    }
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        return "empty rectangle " + rectToString(rect);
    }
    const PlistValue* rot = entry.find("rotated");
    rotated = rot && rot->asBool();
    // The sheet gives the size of the upright picture, while a rotated one lies on its side in the
    // texture. A rotated 40x20 frame covers 20x40 pixels: at x = 100 in a 128 wide texture it ends
    // at 120 and fits, where the unrotated one would end at 140 and be refused.
    const float w = rotated ? rect.size.height : rect.size.width;
    const float h = rotated ? rect.size.width : rect.size.height;
    if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + w > float(texture.pixelsWide()) ||
        rect.origin.y + h > float(texture.pixelsHigh())) {
        return "rectangle " + rectToString(rect) + (rotated ? " (rotated)" : "") +
               " lies outside the " + std::to_string(texture.pixelsWide()) + "x" +
               std::to_string(texture.pixelsHigh()) + " texture";
    }
    // Without a usable "sourceSize" the picture counts as untrimmed. This must be settled before
    // the offset, which is measured from the centre of this size.
    original = rect.size;
    if (const PlistValue* src = entry.find("sourceSize")) {
        Vec2 s;
        if (parsePoint(src->asString(), s) && s.x > 0 && s.y > 0) {
            original = {s.x, s.y};
        }
    }
    offset = {};
    if (const PlistValue* off = entry.find("offset")) {
        parsePoint(off->asString(), offset);
    } else if (const PlistValue* color = entry.find("sourceColorRect")) {
        // The trimmed picture's place in the untrimmed one, top-left origin; the offset
        // is its centre's distance from the untrimmed centre, y up.
        Rect c;
        if (parseRect(color->asString(), c) && finite(c)) {
            // With an untrimmed size of 100x80 and a trimmed rectangle of 60x40 at (10, 5), x is
            // 10 + 30 - 50 = -10 and y is 40 - (5 + 20) = 15: left of the centre and above it.
            offset = {c.origin.x + c.size.width / 2 - original.width / 2,
                      original.height / 2 - (c.origin.y + c.size.height / 2)};
        }
    }
    return {};
}

} // namespace

SpriteFrameCache& SpriteFrameCache::instance()
{
    return EngineContext::instance().frames;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName)
{
    return load(FileUtils::instance().fullPathForFilename(plistName), nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName,
                                               const std::string& textureName)
{
    const std::string texturePath = FileUtils::instance().fullPathForFilename(textureName);
    return load(FileUtils::instance().fullPathForFilename(plistName), &texturePath);
}

// A recorded failure counts only while the stamps taken now equal those taken then. The texture
// path is empty when the sheet failed before its texture was known; then the sheet's own stamp
// decides alone.
bool SpriteFrameCache::failedBefore(const std::string& plistPath) const
{
    auto it = failed_.find(plistPath);
    return it != failed_.end() && it->second.sheet == FileStamp::of(plistPath) &&
           (it->second.texturePath.empty() ||
            it->second.texture == FileStamp::of(it->second.texturePath));
}

bool SpriteFrameCache::load(const std::string& plistPath, const std::string* texturePath)
{
    // The sheet's path alone is the key, so a loaded sheet is not read again whatever texture the
    // caller names.
    if (sheets_.contains(plistPath)) {
        return true;
    }
    if (failedBefore(plistPath)) {
        return false; // logged when it failed; the files have not changed since
    }
    // Stamped before reading: if the file is replaced during the read, the recorded stamp is the
    // older one and the next call tries again.
    Failure failure{FileStamp::of(plistPath), {}, {}};
    // Holds failure by reference, so a call further down also records the texture fields filled in
    // by then.
    const auto fail = [&](const std::string& reason) {
        PILO_LOGE(kTag, "sheet %s not loaded: %s", plistPath.c_str(), reason.c_str());
        failed_.insert_or_assign(plistPath, failure);
        return false;
    };
    std::string reason;
    auto sheet = FileUtils::instance().dictionaryWithContentsOfFile(plistPath, &reason);
    if (!sheet) {
        return fail(reason);
    }
    // Checked here as well as in addFrames(), so that a sheet without frames is recorded as failed
    // and its texture is not loaded for nothing.
    if (const PlistValue* frames = sheet->find("frames"); !frames || !frames->isDict()) {
        return fail("no \"frames\" dictionary");
    }
    std::string textureFile;
    if (texturePath) {
        textureFile = *texturePath;
    } else {
        std::string named;
        if (const PlistValue* meta = sheet->find("metadata")) {
            // The order matters: the first key with a non-empty name wins.
            for (const char* key : {"realTextureFileName", "textureFileName"}) {
                if (const PlistValue* v = meta->find(key); v && !v->asString().empty()) {
                    named = v->asString();
                    break;
                }
            }
        }
        if (named.empty()) {
            textureFile = defaultTextureName(plistPath);
        } else if (named.front() == '/') {
            textureFile = named;
        } else {
            // A relative name is taken from the sheet's folder: "hero.png" named in
            // "ui/hero.plist" becomes "ui/hero.png".
            textureFile = folderOf(plistPath) + named;
        }
    }
    // Set before the texture is tried, so that a failure also remembers the texture file and a
    // change to it allows another attempt.
    failure.texturePath = textureFile;
    failure.texture = FileStamp::of(textureFile);
    // Passing reason keeps TextureCache from logging, which leaves the one line written by fail().
    Texture* texture = TextureCache::instance().addImage(textureFile, &reason);
    if (!texture) {
        return fail("its texture " + textureFile + " is not readable: " + reason);
    }
    std::vector<std::string> names;
    // Both causes for addFrames() to fail, no texture and no "frames" dictionary, are ruled out
    // above. Skipped frames do not make it fail, so a sheet whose entries are all unusable still
    // counts as loaded, with an empty list.
    if (!addFrames(*sheet, texture, plistPath, &names)) {
        return false;
    }
    failed_.erase(plistPath);
    sheets_.emplace(plistPath, std::move(names));
    return true;
}

// No names are collected and nothing enters sheets_, so framesOfSheet() does not find these frames
// through sourceName and a later load from a file is not skipped on their account.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& sheet, Texture* texture,
                                                     const std::string& sourceName)
{
    return addFrames(sheet, texture, sourceName, nullptr);
}

bool SpriteFrameCache::addFrames(const PlistValue& sheet, Texture* texture,
                                 const std::string& sourceName, std::vector<std::string>* added)
{
    if (!texture) {
        PILO_LOGE(kTag, "sheet %s: no texture", sourceName.c_str());
        return false;
    }
    const PlistValue* frames = sheet.find("frames");
    if (!frames || !frames->isDict()) {
        PILO_LOGE(kTag, "sheet %s has no \"frames\" dictionary", sourceName.c_str());
        return false;
    }
    for (const auto& [name, entry] : frames->dict()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        const std::string problem = checkFrame(entry, *texture, rect, rotated, offset, original);
        if (!problem.empty()) {
            PILO_LOGE(kTag, "sheet %s: frame %s skipped: %s", sourceName.c_str(), name.c_str(),
                      problem.c_str());
            continue;
        }
        // Names are shared by all sheets: a later frame of the same name replaces the earlier one
        // in the cache, while holders of the old frame keep theirs.
        frames_.insert_or_assign(name,
                                 SpriteFrame::create(texture, rect, rotated, offset, original));
        if (added) {
            added->push_back(name);
        }
    }
    return true;
}

// The set's insert reports whether the name was new, so asking and remembering are one step.
bool SpriteFrameCache::firstReportOfMissing(const std::string& name)
{
    return missingReported_.insert(name).second;
}

// The pointer is borrowed from the cache. A caller that keeps it beyond a removal or replacement
// needs its own Ref.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const
{
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

std::vector<Ref<SpriteFrame>> SpriteFrameCache::framesOfSheet(const std::string& plistName) const
{
    std::vector<Ref<SpriteFrame>> held;
    auto sheet = sheets_.find(FileUtils::instance().fullPathForFilename(plistName));
    if (sheet == sheets_.end()) {
        return held;
    }
    for (const auto& name : sheet->second) {
        // A listed name can be gone from frames_, since addSpriteFrame() with a null frame erases
        // it without touching sheets_.
        if (auto it = frames_.find(name); it != frames_.end()) {
            held.push_back(it->second);
        }
    }
    return held;
}

// A null frame removes the name, so frames_ never holds a null and the other methods can use its
// entries unchecked.
void SpriteFrameCache::addSpriteFrame(const std::string& name, Ref<SpriteFrame> frame)
{
    if (!frame) {
        frames_.erase(name);
        return;
    }
    frames_.insert_or_assign(name, std::move(frame));
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    // A count of one is the cache's own reference. The frames must go first, because the next step
    // finds the affected sheets by their missing names.
    std::erase_if(frames_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
    // A sheet that lost frames must load again when asked.
    std::erase_if(sheets_, [this](const auto& sheet) {
        for (const auto& name : sheet.second) {
            if (!frames_.contains(name)) {
                return true;
            }
        }
        return false;
    });
}

// Forgets each sheet that listed the name, though its other frames stay cached. Loading such a
// sheet again creates all its frames anew and replaces those.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    frames_.erase(name);
    std::erase_if(sheets_, [&name](const auto& sheet) {
        for (const auto& n : sheet.second) {
            if (n == name) {
                return true;
            }
        }
        return false;
    });
}

// Failures and reported names go too, so a broken sheet is read and logged again at the next
// request.
void SpriteFrameCache::removeAll()
{
    frames_.clear();
    sheets_.clear();
    failed_.clear();
    missingReported_.clear();
}

} // namespace pilo
