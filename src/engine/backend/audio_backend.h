#pragma once

#include <cstddef>
#include <string>

namespace pilo {

// The sound seam. Paths are already resolved to files.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void playEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // 0..1; backends without a music level ignore it.
    virtual void setMusicVolume(float) {}
    // Bytes of decoded sound held in memory (effects kept whole, music buffers).
    virtual size_t decodedBytes() const { return 0; }
};

} // namespace pilo
