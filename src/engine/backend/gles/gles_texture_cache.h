#pragma once

#include <GLES2/gl2.h>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pilo {

class Texture;

// GL copies of engine textures in the current context, made on first use and
// refreshed when the texture's version moves on. Stored premultiplied.
class GlesTextureCache {
public:
    explicit GlesTextureCache(GLint maxSize) : maxSize_(maxSize) {}
    ~GlesTextureCache(); // deletes every name unless abandoned
    GlesTextureCache(const GlesTextureCache&) = delete;
    GlesTextureCache& operator=(const GlesTextureCache&) = delete;

    // 0 when the texture cannot be made (logged once per version): it draws as nothing.
    // Bound to GL_TEXTURE_2D, sampling the nearest texel when every texel lands on a
    // pixel of its own (the same pixels as linear, for less work), linearly otherwise.
    GLuint bind(const Texture& texture, bool texelPerPixel);
    void forget(uint64_t textureId);
    // The context that owned the names is gone: forget them without touching GL.
    void abandon() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    // Bytes uploaded (four a texel, as the GPU is asked to keep them).
    size_t bytes() const
    {
        size_t sum = 0;
        for (const auto& [id, e] : entries_) {
            sum += size_t(e.width) * size_t(e.height) * 4;
        }
        return sum;
    }
    // Uploads since creation, for the steady-frame check.
    unsigned long uploads() const { return uploads_; }

private:
    struct Entry {
        GLuint name = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
        bool nearest = false;
    };
    bool upload(Entry& entry, const Texture& texture);

    GLint maxSize_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<uint8_t> staging_; // straight pixels premultiplied for upload
    unsigned long uploads_ = 0;
};

} // namespace pilo
