#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pilo::test {

// A mono 16-bit PCM WAV file holding a tone of the given length.
inline void writeToneWav(const std::string& path, double seconds, int rate = 22050)
{
    const uint32_t samples = uint32_t(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(uint8_t(v >> (8 * i)));
        }
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(uint32_t(rate));
    put32(uint32_t(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) {
        put16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

// An MP3 file of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, stereo): with no
// coded bits every granule decodes to silence, so no encoder is needed.
inline void writeSilentMp3(const std::string& path, int frames)
{
    constexpr size_t kFrameBytes = 417; // 144 * 128000 / 44100, no padding
    std::vector<uint8_t> frame(kFrameBytes, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB; // MPEG-1, layer III, no CRC
    frame[2] = 0x90; // 128 kbit/s, 44.1 kHz
    frame[3] = 0x00; // stereo
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < frames; ++i) {
        out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
    }
}

} // namespace pilo::test
