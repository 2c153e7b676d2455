#pragma once

#include "engine/object.h"
#include "engine/resources/file_stamp.h"
#include "engine/texture.h"

#include <map>
#include <string>

namespace pilo {

// Textures by file, loaded once. Keys are the resolved paths, so a name and its full
// path find the same entry. Main thread only, like everything that draws.
class TextureCache {
public:
    static TextureCache& instance();

    // Loads .png, .jpg and .jpeg pictures and .pvr.ccz textures; null, with one log line
    // naming the file and the reason, when the file is missing or does not decode. A file
    // that failed is not read again, and not logged again, until it changes on disk.
    // With `error` given the reason goes there instead of the log.
    Texture* addImage(const std::string& name, std::string* error = nullptr);
    Texture* textureForKey(const std::string& name) const;
    void addTexture(const std::string& name, Ref<Texture> texture);

    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeTextureForKey(const std::string& name);
    void removeAll();
    size_t count() const { return textures_.size(); }

    // Compressed textures are taken as premultiplied when set, whatever their flag says.
    void setPvrImagesHavePremultipliedAlpha(bool on) { pvrPremultiplied_ = on; }
    bool pvrImagesHavePremultipliedAlpha() const { return pvrPremultiplied_; }

private:
    friend class EngineContext;
    TextureCache() = default;

    std::map<std::string, Ref<Texture>> textures_;
    // Files that did not load, with what they were on disk then and why.
    struct Failure {
        FileStamp stamp;
        std::string reason;
    };
    std::map<std::string, Failure> failed_;
    bool pvrPremultiplied_ = false;
};

} // namespace pilo
