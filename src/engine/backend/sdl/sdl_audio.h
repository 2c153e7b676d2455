#pragma once

#include "engine/backend/audio_backend.h"

#include <SDL_mixer.h>
#include <memory>
#include <string>
#include <unordered_map>

namespace pilo {

// The sound seam on SDL2_mixer (WAV and MP3). Without an audio device it stays
// silent: every call does nothing and the game goes on.
class SdlAudio : public AudioBackend {
public:
    // Never null; check isSilent() to learn whether a device was opened.
    static std::unique_ptr<SdlAudio> create();
    ~SdlAudio() override;

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool isSilent() const { return !open_; }

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    // Paused music does not count as playing.
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    void playEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
    void setMusicVolume(float volume) override;
    size_t decodedBytes() const override;

private:
    SdlAudio() = default;
    bool open();
    // Null when the file cannot be loaded; the failure is logged once per path.
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);

    struct MusicDeleter {
        void operator()(Mix_Music* m) const;
    };
    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const;
    };

    bool open_ = false;
    std::unordered_map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> music_;
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
};

} // namespace pilo
