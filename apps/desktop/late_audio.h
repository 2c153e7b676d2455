#pragma once

#include "engine/backend/audio_backend.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pilo::desktop {

// Sound whose device is opened on a worker thread: probing for a device takes about a
// tenth of a second, which the first frame should not wait for. Until the device is
// there, the music asked for and both volumes are remembered and applied when it opens;
// effects asked for meanwhile are not played.
class LateAudio : public AudioBackend {
public:
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    explicit LateAudio(Opener open);
    ~LateAudio() override;
    LateAudio(const LateAudio&) = delete;
    LateAudio& operator=(const LateAudio&) = delete;

    // Takes the device over once the worker is done (on the engine thread, once a frame).
    void poll();
    // Waits for the worker; before the audio system is shut down.
    void finishOpening();
    bool isOpen() const { return device_ != nullptr; }

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    void playEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
    void setMusicVolume(float volume) override;
    size_t decodedBytes() const override { return device_ ? device_->decodedBytes() : 0; }

private:
    void adopt();

    std::atomic<bool> opened_{false};
    std::unique_ptr<AudioBackend> opening_; // written by the worker before opened_
    std::unique_ptr<AudioBackend> device_;

    // Asked for before the device came.
    std::vector<std::string> preloads_;
    std::string music_;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float volume_ = -1;      // unset
    float musicVolume_ = -1; // unset
    std::thread worker_;     // last: it runs against the members above
};

} // namespace pilo::desktop
