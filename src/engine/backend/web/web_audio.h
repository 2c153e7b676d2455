#pragma once

#include "engine/backend/audio_backend.h"

namespace pilo {

// The sound seam on Web Audio (web_audio.js). A page may not start sound before the
// player has touched it, so the audio context is made (or resumed) by the first tap,
// click or key; music asked for before then starts at that moment, effects asked for
// before then are skipped. Sounds are decoded from the bytes of their files in the
// page's file system, each once, when the context exists.
class WebAudio : public AudioBackend {
public:
    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    // Music asked for and neither paused, stopped nor run out; true before the first
    // touch too, since it will start then.
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    void playEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
    void setMusicVolume(float volume) override;
};

} // namespace pilo
