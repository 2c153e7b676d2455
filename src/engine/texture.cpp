#include "engine/texture.h"

#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/log.h"

#include <atomic>

namespace pilo {
namespace {
// Ids are never reused in a process, so a renderer's cache keyed by them can never take a
// new texture for one that has gone, whatever contexts came and went.
std::atomic<uint64_t> nextId{1};

TextureCounts& counts()
{
    return EngineContext::instance().textureCounts;
}

bool allOpaque(const std::vector<uint8_t>& rgba)
{
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            return false;
        }
    }
    return true;
}
} // namespace

Ref<Texture> Texture::create(int width, int height, std::vector<uint8_t> rgba,
                             bool premultipliedAlpha)
{
    // The signs are checked before the casts, since a negative int would become a huge size_t. A 2
    // x 3 texture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        return nullptr;
    }
    return Ref<Texture>(new Texture(width, height, std::move(rgba), premultipliedAlpha));
}

Ref<Texture> Texture::createFromSource(int width, int height, bool premultipliedAlpha,
                                       PixelSource source)
{
    if (width <= 0 || height <= 0 || !source) {
        return nullptr;
    }
    Ref<Texture> t(new Texture(width, height, {}, premultipliedAlpha));
    t->opaque_ = false; // until its rows have been read
    t->source_ = std::move(source);
    return t;
}

Texture::Texture(int w, int h, std::vector<uint8_t> rgba, bool premultiplied)
    : width_(w), height_(h), pixels_(std::move(rgba)), premultiplied_(premultiplied), id_(nextId++)
{
    opaque_ = allOpaque(pixels_);
    counts().cpuBytes += pixels_.size();
    ++counts().live;
    // Counted by size, not by the CPU copy, which may be dropped after upload.
    counts().bytes += size_t(w) * size_t(h) * 4;
}

Texture::~Texture()
{
    --counts().live;
    counts().bytes -= size_t(width_) * size_t(height_) * 4;
    counts().cpuBytes -= pixels_.size();
    if (auto* r = Director::instance().renderer()) {
        r->forgetTexture(id_);
    }
}

bool Texture::readSource(std::vector<uint8_t>& out) const
{
    if (!source_) {
        return false;
    }
    std::vector<uint8_t> fresh = source_();
    if (fresh.size() != size_t(width_) * size_t(height_) * 4) {
        PILO_LOGE("texture", "the source of a %dx%d texture no longer gives its pixels", width_,
                  height_);
        return false;
    }
    // Assigned only after the length check, so a failed read leaves the caller's buffer as it was.
    out = std::move(fresh);
    return true;
}

void Texture::holdPixels(std::vector<uint8_t> rgba) const
{
    counts().cpuBytes -= pixels_.size();
    pixels_ = std::move(rgba);
    counts().cpuBytes += pixels_.size();
}

const std::vector<uint8_t>& Texture::pixels() const
{
    if (pixels_.empty()) {
        std::vector<uint8_t> fresh;
        if (!readSource(fresh)) {
            fresh.assign(size_t(width_) * size_t(height_) * 4, 0);
        }
        holdPixels(std::move(fresh));
        // A reader outside drawing will likely look again (the next touch).
        keepPixels_ = !Director::instance().isDrawing();
    }
    return pixels_;
}

void Texture::releasePixels() const
{
    if (source_ && !keepPixels_ && !pixels_.empty()) {
        holdPixels({});
    }
}

bool Texture::reloadPixels()
{
    std::vector<uint8_t> fresh;
    if (!readSource(fresh)) {
        return false;
    }
    holdPixels(std::move(fresh));
    opaque_ = allOpaque(pixels_);
    ++version_;
    Director::instance().requestRedraw();
    return true;
}

void Texture::replacePixels(std::vector<uint8_t> rgba)
{
    if (rgba.size() == size_t(width_) * size_t(height_) * 4) {
        holdPixels(std::move(rgba));
        opaque_ = allOpaque(pixels_);
        // Pixels set by hand have no source to come back from.
        source_ = nullptr;
        keepPixels_ = true;
        ++version_;
        Director::instance().requestRedraw();
    }
}

int Texture::liveCount()
{
    return counts().live;
}

size_t Texture::liveBytes()
{
    return counts().bytes;
}

size_t Texture::cpuBytes()
{
    return counts().cpuBytes;
}

} // namespace pilo
