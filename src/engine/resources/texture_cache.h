#pragma once

#include "engine/object.h"
#include "engine/texture.h"

#include <map>
#include <string>

namespace pilo {

// Textures by file, loaded once. Keys are the resolved paths, so a name and its full
// path find the same entry. Main thread only, like everything that draws.
class TextureCache {
public:
    static TextureCache& instance();

    // Loads .png, .jpg and .jpeg pictures and .pvr.ccz textures; null, with a log line
    // naming the file and the reason, when the file is missing or does not decode.
    Texture* addImage(const std::string& name);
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
    TextureCache() = default;

    std::map<std::string, Ref<Texture>> textures_;
    bool pvrPremultiplied_ = false;
};

} // namespace pilo
