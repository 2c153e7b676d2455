/*
 * Opens the real audio device on a worker and stands in for it until then. Calls made early change
 * only the remembered state; once poll or finishOpening sees the worker done, adopt moves the
 * device in and replays that state on it. From then on calls go straight through. The atomic flag
 * is what hands the device from one thread to the other.
 */
#include "late_audio.h"

namespace pilo::desktop {

LateAudio::LateAudio(Opener open)
{
    worker_ = std::thread([this, open = std::move(open)] {
        // The release store below publishes this write: whoever reads true with acquire also sees
        // the finished pointer.
        opening_ = open();
        opened_.store(true, std::memory_order_release);
    });
}

LateAudio::~LateAudio()
{
    finishOpening();
}

void LateAudio::finishOpening()
{
    // False after the first join, so this may be called again, as the destructor does.
    if (worker_.joinable()) {
        worker_.join();
    }
    adopt();
}

void LateAudio::poll()
{
    // Testing the flag first keeps the join from waiting on a device still being opened.
    if (!device_ && opened_.load(std::memory_order_acquire)) {
        finishOpening();
    }
}

void LateAudio::adopt()
{
    // When the opener returned null, device_ stays null and calls go on being remembered without
    // sound.
    if (device_ || !opened_.load(std::memory_order_acquire) || !opening_) {
        return;
    }
    device_ = std::move(opening_);
    for (const auto& p : preloads_) {
        device_->preloadEffect(p);
    }
    preloads_.clear();
    // Zero is a real volume and is passed on; only a negative value means none was set.
    if (volume_ >= 0) {
        device_->setEffectsVolume(volume_);
    }
    // Before the music starts, so that it never plays a moment too loud.
    if (musicVolume_ >= 0) {
        device_->setMusicVolume(musicVolume_);
    }
    if (playing_) {
        device_->playMusic(music_, loop_);
        // Paused after starting, so a later resumeMusic has a track to continue.
        if (paused_) {
            device_->pauseMusic();
        }
    }
}

void LateAudio::preloadMusic(const std::string& path)
{
    if (device_) {
        device_->preloadMusic(path);
    }
}

void LateAudio::playMusic(const std::string& path, bool loop)
{
    if (device_) {
        device_->playMusic(path, loop);
        return;
    }
    music_ = path;
    loop_ = loop;
    playing_ = true;
    paused_ = false;
}

void LateAudio::pauseMusic()
{
    if (device_) {
        device_->pauseMusic();
    } else {
        // A pause with no music asked for leaves nothing to remember.
        paused_ = playing_;
    }
}

void LateAudio::resumeMusic()
{
    if (device_) {
        device_->resumeMusic();
    } else {
        paused_ = false;
    }
}

void LateAudio::stopMusic()
{
    if (device_) {
        device_->stopMusic();
    } else {
        playing_ = paused_ = false;
    }
}

bool LateAudio::isMusicPlaying() const
{
    return device_ ? device_->isMusicPlaying() : playing_ && !paused_;
}

void LateAudio::preloadEffect(const std::string& path)
{
    if (device_) {
        device_->preloadEffect(path);
    } else {
        preloads_.push_back(path);
    }
}

void LateAudio::playEffect(const std::string& path)
{
    if (device_) {
        device_->playEffect(path);
    }
}

void LateAudio::setEffectsVolume(float volume)
{
    if (device_) {
        device_->setEffectsVolume(volume);
    } else {
        volume_ = volume;
    }
}

void LateAudio::setMusicVolume(float volume)
{
    if (device_) {
        device_->setMusicVolume(volume);
    } else {
        musicVolume_ = volume;
    }
}

} // namespace pilo::desktop
