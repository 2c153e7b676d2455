#include "engine/resources/texture_cache.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image.h"
#include "engine/resources/pvr_ccz.h"

namespace pilo {
namespace {

constexpr const char* kTag = "TextureCache";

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

} // namespace

TextureCache& TextureCache::instance()
{
    // Textures tell the director's renderer when they go, so the director must be built
    // first and so outlive the cache at exit.
    Director::instance();
    static TextureCache cache;
    return cache;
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
    if (auto data = FileUtils::instance().getFileData(path, &reason)) {
        if (endsWith(path, ".pvr.ccz")) {
            if (auto pvr = readPvrCcz(*data, path, &reason)) {
                texture = Texture::create(pvr->width, pvr->height, std::move(pvr->rgba),
                                          pvr->premultiplied || pvrPremultiplied_);
            }
        } else if (auto img = decodeImage(*data, path, kMaxImageDimension, &reason)) {
            texture = Texture::create(img->width, img->height, std::move(img->rgba), false);
        }
        if (!texture && reason.empty()) {
            reason = "picture does not decode";
        }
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

Texture* TextureCache::textureForKey(const std::string& name) const
{
    auto it = textures_.find(FileUtils::instance().fullPathForFilename(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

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
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeTextureForKey(const std::string& name)
{
    textures_.erase(FileUtils::instance().fullPathForFilename(name));
}

void TextureCache::removeAll()
{
    textures_.clear();
    failed_.clear();
}

} // namespace pilo
