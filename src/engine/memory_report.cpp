/*
 * Splits the process's memory by kind: engine counters give textures and sounds, /proc/self/status
 * gives the file-backed and resident figures, and the remainder is worked out from them. An absent
 * renderer or audio backend adds nothing.
 */
#include "engine/memory_report.h"

#include "engine/audio_engine.h"
#include "engine/backend/audio_backend.h"
#include "engine/director.h"
#include "engine/texture.h"

#include <cstdio>
#include <cstring>

namespace pilo {
namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; 0 when it is not there.
size_t statusBytes(const char* name)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) {
        return 0;
    }
    char line[256];
    size_t kb = 0;
    const size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f)) {
        // The colon test makes the key match whole, not as the start of a longer one.
        if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%zu", &kb);
            break;
        }
    }
    std::fclose(f);
    return kb * 1024;
}

} // namespace

MemoryByKind measureMemory()
{
    MemoryByKind m;
    m.textures = Texture::cpuBytes();
    if (const Renderer* r = Director::instance().renderer()) {
        m.textures += r->textureBytes();
    }
    if (const AudioBackend* a = AudioEngine::instance().backend()) {
        m.sounds = a->decodedBytes();
    }
    m.code = statusBytes("RssFile");
    m.resident = statusBytes("VmRSS");
    m.peak = statusBytes("VmHWM");
    const size_t known = m.code + m.textures + m.sounds;
    // The sizes are unsigned, so a plain subtraction would wrap: 100 resident with 120 known gives
    // 0. That also covers a resident figure of 0 when the status file cannot be read.
    m.other = m.resident > known ? m.resident - known : 0;
    return m;
}

std::string formatMemory(const MemoryByKind& m)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "textures: %zu\nsounds: %zu\ncode: %zu\nother: %zu\nresident: %zu\npeak: %zu\n",
                  m.textures, m.sounds, m.code, m.other, m.resident, m.peak);
    return text;
}

} // namespace pilo
