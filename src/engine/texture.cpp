#include "engine/texture.h"

#include "engine/director.h"

#include <atomic>

namespace pilo {
namespace {
std::atomic<uint64_t> nextId{1};
std::atomic<int> live{0};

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
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        return nullptr;
    }
    return Ref<Texture>(new Texture(width, height, std::move(rgba), premultipliedAlpha));
}

Texture::Texture(int w, int h, std::vector<uint8_t> rgba, bool premultiplied)
    : width_(w), height_(h), pixels_(std::move(rgba)), premultiplied_(premultiplied), id_(nextId++)
{
    opaque_ = allOpaque(pixels_);
    ++live;
}

Texture::~Texture()
{
    --live;
    if (auto* r = Director::instance().renderer()) {
        r->forgetTexture(id_);
    }
}

void Texture::replacePixels(std::vector<uint8_t> rgba)
{
    if (rgba.size() == pixels_.size()) {
        pixels_ = std::move(rgba);
        opaque_ = allOpaque(pixels_);
        ++version_;
        Director::instance().requestRedraw();
    }
}

int Texture::liveCount()
{
    return live;
}

} // namespace pilo
