/*
 * Keeps one GL texture per engine texture id and brings it up to date when it is bound. A bind
 * compares the version stored in the entry with the texture's own; a difference sends the pixels
 * through upload, which premultiplies straight alpha into a shared staging buffer first. An entry
 * whose upload failed stays in the map with name 0, so later binds return 0 without trying again
 * until the version changes. The GL calls act on the current context, so the one that owns the
 * names must be current, except after abandon, which empties the map.
 */
#include "engine/backend/gles/gles_texture_cache.h"

#include "engine/backend/gles/gl_context_loss.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace pilo {
namespace {

constexpr const char* kTag = "gles";

void premultiply(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    out.resize(in.size());
    // Whole pixels only: a tail shorter than four bytes is not converted.
    for (size_t i = 0; i + 3 < in.size(); i += 4) {
        const unsigned a = in[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            // Adding 127 rounds to the nearest value: colour 5 at alpha 100 gives (500 + 127) /
            // 255 = 2, where plain division gives 1. Alpha 255 leaves the colour unchanged.
            out[i + c] = uint8_t((in[i + c] * a + 127) / 255);
        }
        out[i + 3] = uint8_t(a);
    }
}

} // namespace

GlesTextureCache::~GlesTextureCache()
{
    for (auto& [id, entry] : entries_) {
        if (entry.name) {
            glDeleteTextures(1, &entry.name);
        }
    }
}

GLuint GlesTextureCache::bind(const Texture& texture, bool texelPerPixel)
{
    Entry& entry = entries_[texture.id()];
    if (entry.version != texture.version()) {
        // Recorded before the upload, so a failure is logged once for this version and not on each
        // bind.
        entry.version = texture.version();
        if (!upload(entry, texture) && entry.name) {
            // The old name still holds the previous version's picture; deleting it makes the
            // texture draw as nothing instead of stale.
            glDeleteTextures(1, &entry.name);
            entry.name = 0;
        }
    } else if (entry.name) {
        // Only this branch binds here, as a successful upload leaves its texture bound.
        glBindTexture(GL_TEXTURE_2D, entry.name);
    }
    // The filter belongs to the bound texture object, so it is set only when the wanted mode
    // differs from the one recorded.
    if (entry.name && entry.nearest != texelPerPixel) {
        const GLint filter = texelPerPixel ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        entry.nearest = texelPerPixel;
    }
    return entry.name;
}

void GlesTextureCache::forget(uint64_t textureId)
{
    auto it = entries_.find(textureId);
    if (it == entries_.end()) {
        return;
    }
    if (it->second.name) {
        glDeleteTextures(1, &it->second.name);
    }
    // With the entry gone, a later bind of the same id starts afresh with a full upload.
    entries_.erase(it);
}

bool GlesTextureCache::upload(Entry& entry, const Texture& texture)
{
    const int w = texture.pixelsWide(), h = texture.pixelsHigh();
    // Widening to size_t before multiplying keeps large dimensions from overflowing int.
    if (w <= 0 || h <= 0 || texture.pixels().size() < size_t(w) * size_t(h) * 4) {
        PILO_LOGE(kTag, "texture %llu has no usable pixels (%dx%d); drawn as nothing",
                  static_cast<unsigned long long>(texture.id()), w, h);
        return false;
    }
    if (w > maxSize_ || h > maxSize_) {
        PILO_LOGE(kTag, "texture %llu is %dx%d, over this GPU's limit of %d; drawn as nothing",
                  static_cast<unsigned long long>(texture.id()), w, h, int(maxSize_));
        return false;
    }
    const uint8_t* pixels = texture.pixels().data();
    if (!texture.hasPremultipliedAlpha()) {
        premultiply(texture.pixels(), staging_);
        pixels = staging_.data();
    }
    if (!entry.name) {
        glGenTextures(1, &entry.name);
        // A name deleted after a failure leaves its old size in the entry; zeroing it forces
        // glTexImage2D, since a new name has no storage to update.
        entry.width = entry.height = 0;
    }
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Same size: the existing storage is refilled, and its filter and wrap settings stay as they
    // are.
    if (entry.width == w && entry.height == h) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        // Linear filtering, as the window has always drawn: a picture drawn smaller
        // than its pixels blends rows instead of dropping them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        entry.nearest = false;
        // An error an earlier call left is not this upload's, and must not cost it its
        // texture.
        for (int i = 0; i < 16; ++i) {
            // The bounded loop ends even if a lost context keeps reporting errors.
            const GLenum earlier = glGetError();
            if (earlier == GL_NO_ERROR) {
                break;
            }
            if (isContextLoss(earlier)) {
                continue; // the renderer and the host say so
            }
            PILO_LOGE(kTag, "GL error 0x%04x left before a texture upload", unsigned(earlier));
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            if (isContextLoss(error)) {
                PILO_LOGW(kTag, "a %dx%d texture waits for a new GL context", w, h);
            } else {
                PILO_LOGE(kTag, "cannot upload a %dx%d texture (GL error 0x%04x); drawn as nothing",
                          w, h, unsigned(error));
            }
            return false;
        }
        // Stored only after the storage exists, since a matching size is what permits
        // glTexSubImage2D next time.
        entry.width = w;
        entry.height = h;
    }
    if (staging_.capacity() > (size_t(4) << 20)) {
        // One big straight picture should not pin its size for the rest of the run.
        staging_ = {};
    }
    ++uploads_;
    return true;
}

} // namespace pilo
