// The memory figures by kind: pictures count the engine's copies and the renderer's,
// and a software renderer that makes its copy at load lets the full-size pixels go.
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/director.h"
#include "engine/memory_report.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image.h"
#include "engine/resources/texture_cache.h"
#include "engine/texture.h"
#include "sdl/pixels.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace pilo::test {
namespace {

TEST(MemoryReport, PicturesCountTheEngineCopiesAndTheRenderers)
{
    const MemoryByKind before = measureMemory();
    auto texture = solidTexture(64, 32, {10, 20, 30, 255});
    const MemoryByKind held = measureMemory();
    EXPECT_EQ(held.textures - before.textures, 64u * 32 * 4);
#ifdef __linux__
    EXPECT_GT(held.code, 0u);
    EXPECT_GE(held.resident, held.code);
    EXPECT_GE(held.peak, held.resident);
#endif
    EXPECT_NE(formatMemory(held).find("textures: "), std::string::npos);
}

TEST(MemoryReport, ASoftwareRendererKeepsItsOwnCopyFromTheLoadOn)
{
    auto& d = Director::instance();
    d.reset();
    d.setRenderer(SdlRenderer::createOffscreen(32, 32));
    const auto dir = std::filesystem::temp_directory_path() / "pilo-memory-report";
    std::filesystem::create_directories(dir);
    const std::vector<uint8_t> rgba(48 * 40 * 4, 200);
    ASSERT_TRUE(savePng((dir / "picture.png").string(), rgba.data(), 48, 40));
    const size_t cpuBefore = Texture::cpuBytes();
    const size_t keptBefore = d.renderer()->textureBytes();
    Texture* t = TextureCache::instance().addImage((dir / "picture.png").string());
    ASSERT_NE(t, nullptr);
    // The CPU copy went once the renderer had its own; it comes back from the file.
    EXPECT_EQ(Texture::cpuBytes(), cpuBefore);
    EXPECT_EQ(d.renderer()->textureBytes() - keptBefore, 48u * 40 * 4);
    EXPECT_EQ(t->pixels().size(), rgba.size());
    TextureCache::instance().removeAll();
    d.setRenderer(nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace pilo::test
