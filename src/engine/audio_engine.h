#pragma once

#include "engine/backend/audio_backend.h"

#include <memory>
#include <string>
#include <vector>

namespace pilo {

// Process-wide sound front: resolves names against the assets and forwards to the
// backend. Remembers what was asked, so tests can check which sounds played.
class AudioEngine {
public:
    static AudioEngine& instance();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void preloadEffect(const std::string& name);
    void playEffect(const std::string& name);
    void setEffectsVolume(float volume);
    float effectsVolume() const { return volume_; }
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }

    // "effect sound/move.wav", "music sound/gamebgm.mp3 loop", "pause", ...
    const std::vector<std::string>& history() const { return history_; }
    void clearHistory() { history_.clear(); }
    size_t countOf(const std::string& entry) const;

private:
    friend class EngineContext;
    AudioEngine();
    void note(std::string entry);
    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::string> history_;
    float volume_ = 1;
    float musicVolume_ = 1;
};

} // namespace pilo
