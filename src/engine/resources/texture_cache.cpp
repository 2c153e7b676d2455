#include "engine/resources/texture_cache.h"

#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image.h"
#include "engine/resources/picture_rows.h"
#include "engine/resources/pvr_ccz.h"

#include <optional>

namespace pilo {
namespace {

constexpr const char* kTag = "TextureCache";

// Ignores ASCII case in s only, so suffix has to be given in lower case: "HERO.PVR.CCZ" matches
// ".pvr.ccz".
bool endsWith(const std::string& s, std::string_view suffix)
{
    if (s.size() < suffix.size()) {
        return false;
    }
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = s[s.size() - suffix.size() + i];
        if (char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != suffix[i]) {
            return false;
        }
    }
    return true;
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool premultiplied = false;
};

// The pixels of a picture or compressed texture file; empty (and the reason) when the
// file is missing or does not decode.
std::optional<Decoded> decodeFile(const std::string& path, bool pvrPremultiplied,
                                  std::string& reason)
{
    auto data = FileUtils::instance().getFileData(path, &reason);
    if (!data) {
        return std::nullopt;
    }
    if (endsWith(path, ".pvr.ccz")) {
        if (auto pvr = readPvrCcz(*data, path, &reason)) {
            // Either the file's flag or the caller's setting is enough to mark the pixels
            // premultiplied. Ordinary pictures below are marked as not premultiplied, whatever the
            // setting.
            return Decoded{pvr->width, pvr->height, std::move(pvr->rgba),
                           pvr->premultiplied || pvrPremultiplied};
        }
    } else if (auto img = decodeImage(*data, path, kMaxImageDimension, &reason)) {
        return Decoded{img->width, img->height, std::move(img->rgba), false};
    }
    // Makes sure a failure has a text, since callers build their log line from it.
    if (reason.empty()) {
        reason = "picture does not decode";
    }
    return std::nullopt;
}

// What gives a texture's pixels back when its CPU copy was dropped or never made: the
// file, as long as it still holds the same picture.
Texture::PixelSource fileSource(const std::string& path, int w, int h, bool premultiplied)
{
    return [path, w, h, premultiplied]() -> std::vector<uint8_t> {
        std::string why;
        auto again = decodeFile(path, premultiplied, why);
        if (!again || again->width != w || again->height != h ||
            again->premultiplied != premultiplied) {
            PILO_LOGE(kTag, "texture %s cannot be read again: %s", path.c_str(),
                      why.empty() ? "its size changed" : why.c_str());
            return {};
        }
        return std::move(again->rgba);
    };
}

// For a backend that keeps only a smaller copy: the copy made from the picture's rows as
// they are read, so the full-size picture is never in memory. Null with nothing said
// where the file is not read that way (a PNG), null with the reason when it is damaged.
Ref<Texture> readThroughRows(const std::string& path, bool pvrPremultiplied, Renderer& renderer,
                             std::string& reason)
{
    const bool pvr = endsWith(path, ".pvr.ccz");
    if (!pvr && !endsWith(path, ".jpg") && !endsWith(path, ".jpeg")) {
        return nullptr;
    }
    auto data = FileUtils::instance().getFileData(path, &reason);
    if (!data) {
        return nullptr;
    }
    std::unique_ptr<PictureRowReader> rows =
        pvr ? openPvrCczRows(std::move(*data), path, &reason)
            : openJpegRows(std::move(*data), path, kMaxImageDimension, &reason);
    if (!rows) {
        return nullptr;
    }
    const int w = rows->width(), h = rows->height();
    const bool premultiplied = rows->premultiplied() || (pvr && pvrPremultiplied);
    Ref<Texture> texture =
        Texture::createFromSource(w, h, premultiplied, fileSource(path, w, h, premultiplied));
    const bool kept = renderer.prepareTextureFromRows(*texture, *rows);
    if (!rows->finish(reason) || !kept) {
        if (reason.empty()) {
            reason = "picture does not decode";
        }
        return nullptr;
    }
    texture->setOpaqueAsRead(rows->opaque());
    return texture;
}

// The picture decoded whole. A backend that makes its own copy now lets the full-size
// pixels go at once, not when the picture is first drawn (a screen built ahead, like the
// menu behind the splash, would hold all of them until then).
Ref<Texture> readWhole(const std::string& path, bool pvrPremultiplied, Renderer* renderer,
                       std::string& reason)
{
    auto decoded = decodeFile(path, pvrPremultiplied, reason);
    if (!decoded) {
        return nullptr;
    }
    const bool premultiplied = decoded->premultiplied;
    const int w = decoded->width, h = decoded->height;
    Ref<Texture> texture = Texture::create(w, h, std::move(decoded->rgba), premultiplied);
    if (!texture) {
        reason = "picture has no pixels";
        return nullptr;
    }
    // The file gives the pixels back when the CPU copy was dropped; a file that changed
    // meanwhile into other pixels gives none.
    texture->setPixelSource(fileSource(path, w, h, premultiplied));
    if (renderer && renderer->keepsTextureCopies() && renderer->prepareTexture(*texture)) {
        texture->releasePixels();
    }
    return texture;
}

} // namespace

TextureCache& TextureCache::instance()
{
    return EngineContext::instance().textures;
}

Texture* TextureCache::addImage(const std::string& name, std::string* error)
{
    const std::string path = FileUtils::instance().fullPathForFilename(name);
    if (auto it = textures_.find(path); it != textures_.end()) {
        return it->second;
    }
    const FileStamp stamp = FileStamp::of(path);
    if (auto it = failed_.find(path); it != failed_.end() && it->second.stamp == stamp) {
        // Said once already; every screen that asks again would only repeat it.
        if (error) {
            *error = it->second.reason;
        }
        return nullptr;
    }
    std::string reason;
    Ref<Texture> texture;
    Renderer* renderer = Director::instance().renderer();
    const bool throughRows =
        renderer && renderer->keepsTextureCopies() && renderer->keepsSmallerCopies();
    if (throughRows) {
        texture = readThroughRows(path, pvrPremultiplied_, *renderer, reason);
    }
    if (!texture && reason.empty()) { // not read through its rows, and not damaged
        texture = readWhole(path, pvrPremultiplied_, renderer, reason);
    }
    if (!texture) {
        failed_.insert_or_assign(path, Failure{stamp, reason});
        if (error) {
            *error = reason;
        } else {
            PILO_LOGE(kTag, "texture %s not loaded: %s", path.c_str(), reason.c_str());
        }
        return nullptr;
    }
    failed_.erase(path);
    Texture* raw = texture.get();
    textures_.emplace(path, std::move(texture));
    return raw;
}

// Only looks up: a file that is not loaded yet gives null and is not read.
Texture* TextureCache::textureForKey(const std::string& name) const
{
    auto it = textures_.find(FileUtils::instance().fullPathForFilename(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

// A null texture removes the entry, so the map holds no nulls. An added texture is found by
// addImage() even when its file failed before, because textures_ is searched ahead of failed_.
void TextureCache::addTexture(const std::string& name, Ref<Texture> texture)
{
    const std::string path = FileUtils::instance().fullPathForFilename(name);
    if (!texture) {
        textures_.erase(path);
        return;
    }
    textures_.insert_or_assign(path, std::move(texture));
}

void TextureCache::removeUnusedTextures()
{
    // A count of one means the map's own reference is the last.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

// Holders of a Ref keep the old texture; the next addImage() reads the file into a separate one.
void TextureCache::removeTextureForKey(const std::string& name)
{
    textures_.erase(FileUtils::instance().fullPathForFilename(name));
}

// Dropping the failures as well lets unchanged files be tried again.
void TextureCache::removeAll()
{
    textures_.clear();
    failed_.clear();
}

} // namespace pilo
