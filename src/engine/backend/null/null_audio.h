/*
 * Answers the audio calls without making a sound. One flag is set by play and resume and cleared
 * by pause and stop, so isMusicPlaying reflects whichever came last; paths, volumes and effects
 * are ignored.
 */
#pragma once

#include "engine/backend/audio_backend.h"

namespace pilo {

// Silent audio that still tracks whether music would be playing.
class NullAudio : public AudioBackend {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override { playing_ = true; }
    void pauseMusic() override { playing_ = false; }
    void resumeMusic() override { playing_ = true; }
    void stopMusic() override { playing_ = false; }
    bool isMusicPlaying() const override { return playing_; }
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}

private:
    bool playing_ = false;
};

} // namespace pilo
