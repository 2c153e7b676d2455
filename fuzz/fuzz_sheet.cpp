// The sheet loader on a texture made in memory: the first two bytes give its size,
// the rest is the sheet's property list.
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/texture.h"
#include "fuzz_setup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return setUpFuzzer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int w = 1 + data[0] % 64;
    const int h = 1 + data[1] % 64;
    auto sheet = pilo::parsePlist(std::span<const uint8_t>(data + 2, size - 2), "fuzz.plist");
    if (!sheet) {
        return 0;
    }
    auto texture =
        pilo::Texture::create(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4), true);
    auto& cache = pilo::SpriteFrameCache::instance();
    cache.addSpriteFramesWithDictionary(*sheet, texture, "fuzz.plist");
    if (const pilo::PlistValue* frames = sheet->find("frames")) {
        for (const auto& [name, entry] : frames->dict()) {
            if (pilo::SpriteFrame* f = cache.spriteFrameByName(name)) {
                // Every accepted frame lies inside its texture.
                const pilo::Rect r = f->rect();
                const float fw = f->isRotated() ? r.size.height : r.size.width;
                const float fh = f->isRotated() ? r.size.width : r.size.height;
                if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + fw > float(w) ||
                    r.origin.y + fh > float(h)) {
                    __builtin_trap();
                }
            }
        }
    }
    cache.removeAll();
    return 0;
}
