/*
 * Turns sound requests made by asset name into backend calls on resolved paths. Play, pause,
 * resume, stop and preload requests add a text entry to the history before the backend is called,
 * so a request counts even if no sound comes of it; volume changes and queries leave no entry. The
 * backend pointer is never null: a NullAudio fills it at construction and whenever setBackend is
 * given null.
 */
#include "engine/audio_engine.h"

#include "engine/backend/null/null_audio.h"
#include "engine/engine_context.h"
#include "engine/resources/file_utils.h"

#include <algorithm>

namespace pilo {
namespace {
// Enough for any test and soak run without growing for ever.
constexpr size_t kHistoryLimit = 4096;

std::string resolve(const std::string& name)
{
    return FileUtils::instance().fullPathForFilename(name);
}
} // namespace

AudioEngine& AudioEngine::instance()
{
    return EngineContext::instance().audio;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudio>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudio>();
}

void AudioEngine::note(std::string entry)
{
    // At 4096 entries the oldest 2048 go in one step, so the rest are shifted once per 2048 notes;
    // countOf no longer sees those dropped.
    if (history_.size() >= kHistoryLimit) {
        history_.erase(history_.begin(), history_.begin() + kHistoryLimit / 2);
    }
    history_.push_back(std::move(entry));
}

// Compares whole entries: "music a.mp3" does not match the noted "music a.mp3 loop".
size_t AudioEngine::countOf(const std::string& entry) const
{
    return size_t(std::count(history_.begin(), history_.end(), entry));
}

void AudioEngine::preloadBackgroundMusic(const std::string& name)
{
    note("preload-music " + name);
    backend_->preloadMusic(resolve(name));
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop)
{
    note("music " + name + (loop ? " loop" : " once"));
    backend_->playMusic(resolve(name), loop);
}

void AudioEngine::pauseBackgroundMusic()
{
    note("pause-music");
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic()
{
    note("resume-music");
    backend_->resumeMusic();
}

void AudioEngine::stopBackgroundMusic()
{
    note("stop-music");
    backend_->stopMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const
{
    return backend_->isMusicPlaying();
}

void AudioEngine::preloadEffect(const std::string& name)
{
    note("preload-effect " + name);
    backend_->preloadEffect(resolve(name));
}

void AudioEngine::playEffect(const std::string& name)
{
    note("effect " + name);
    backend_->playEffect(resolve(name));
}

void AudioEngine::setEffectsVolume(float volume)
{
    volume_ = volume;
    backend_->setEffectsVolume(volume);
}

void AudioEngine::setMusicVolume(float volume)
{
    musicVolume_ = volume;
    backend_->setMusicVolume(volume);
}

} // namespace pilo
