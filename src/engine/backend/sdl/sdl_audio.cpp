/*
 * Plays music and effects through the SDL2_mixer function table, or stays silent when open()
 * fails. create() stores the outcome in open_, which the public calls test before they reach the
 * mixer. Files are loaded on first use and cached by path until the destructor frees them, which
 * must happen while the mixer is still open.
 */
#include "engine/backend/sdl/sdl_audio.h"

#include "engine/backend/sdl/mixer_library.h"
#include "engine/log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace pilo {
namespace {
constexpr const char* kTag = "audio";
// Enough for every effect of a busy moment to overlap.
constexpr int kEffectChannels = 32;

// Only reached once open() found the library.
const MixerLibrary& mix()
{
    // Dereferenced unchecked: the table's outcome is fixed once loaded, so it cannot turn null
    // after open() has seen it.
    return *mixerLibrary();
}
} // namespace

std::unique_ptr<SdlAudio> SdlAudio::create()
{
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->open_ = audio->open();
    return audio;
}

// A failure after SDL_InitSubSystem must undo it here, since the destructor does nothing when
// open_ is false.
bool SdlAudio::open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PILO_LOGW(kTag, "no audio device (%s); sound is off", SDL_GetError());
        return false;
    }
    // A device is tried before the mixer is loaded: without one the mixer and its
    // decoders never come into memory.
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // With no place given for an obtained format, SDL converts to the wanted one, so a device of
    // another native format still passes.
    const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (probe == 0) {
        PILO_LOGW(kTag, "no audio device (%s); sound is off", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_CloseAudioDevice(probe);
    std::string why;
    if (!mixerLibrary(&why)) {
        PILO_LOGW(kTag, "no sound mixer (%s); sound is off", why.c_str());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (mix().openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        PILO_LOGW(kTag, "no audio device (%s); sound is off", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Mix_Init returns the set of decoders that are ready, hence the mask. A missing MP3 decoder
    // only warns, and sound stays on.
    if ((mix().init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        PILO_LOGW(kTag, "no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    }
    mix().allocateChannels(kEffectChannels);
    return true;
}

void SdlAudio::MusicDeleter::operator()(Mix_Music* m) const
{
    mix().freeMusic(m);
}

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* c) const
{
    mix().freeChunk(c);
}

SdlAudio::~SdlAudio()
{
    if (!open_) {
        return;
    }
    // Playback stops before its data is freed. The maps are cleared here because their deleters
    // call the mixer, and members would otherwise be destroyed only after closeAudio() and quit().
    mix().haltMusic();
    mix().haltChannel(-1);
    music_.clear();
    chunks_.clear();
    mix().closeAudio();
    mix().quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudio::music(const std::string& path)
{
    // The empty entry goes in before loading, so a failed path keeps a null pointer: later calls
    // return null without another try or log line.
    auto [it, added] = music_.try_emplace(path);
    if (added) {
        it->second.reset(mix().loadMusic(path.c_str()));
        if (!it->second) {
            PILO_LOGE(kTag, "cannot load music %s: %s", path.c_str(), Mix_GetError());
        }
    }
    return it->second.get();
}

Mix_Chunk* SdlAudio::chunk(const std::string& path)
{
    auto [it, added] = chunks_.try_emplace(path);
    if (added) {
        // The 1 makes the mixer close the file source itself.
        it->second.reset(mix().loadWavRw(SDL_RWFromFile(path.c_str(), "rb"), 1));
        if (!it->second) {
            PILO_LOGE(kTag, "cannot load effect %s: %s", path.c_str(), Mix_GetError());
        }
    }
    return it->second.get();
}

void SdlAudio::preloadMusic(const std::string& path)
{
    if (open_) {
        music(path);
    }
}

void SdlAudio::playMusic(const std::string& path, bool loop)
{
    if (!open_) {
        return;
    }
    if (Mix_Music* m = music(path)) {
        // -1 repeats without end, 0 plays once.
        if (mix().playMusic(m, loop ? -1 : 0) != 0) {
            PILO_LOGE(kTag, "cannot play music %s: %s", path.c_str(), Mix_GetError());
        }
    }
}

void SdlAudio::pauseMusic()
{
    if (open_) {
        mix().pauseMusic();
    }
}

void SdlAudio::resumeMusic()
{
    if (open_) {
        mix().resumeMusic();
    }
}

void SdlAudio::stopMusic()
{
    if (open_) {
        mix().haltMusic();
    }
}

bool SdlAudio::isMusicPlaying() const
{
    // The mixer still reports paused music as playing, so both are asked.
    return open_ && mix().playingMusic() != 0 && mix().pausedMusic() == 0;
}

void SdlAudio::preloadEffect(const std::string& path)
{
    if (open_) {
        chunk(path);
    }
}

void SdlAudio::playEffect(const std::string& path)
{
    if (!open_) {
        return;
    }
    if (Mix_Chunk* c = chunk(path)) {
        // Channel -1 takes the first free one, and the last -1 sets no time limit. With all
        // kEffectChannels busy the result is -1 and the effect is dropped.
        if (mix().playChannelTimed(-1, c, 0, -1) < 0) {
            PILO_LOGW(kTag, "effect %s dropped: %s", path.c_str(), Mix_GetError());
        }
    }
}

void SdlAudio::setEffectsVolume(float volume)
{
    if (!open_) {
        return;
    }
    // NaN would pass through std::clamp unchanged and has no meaningful integer, so non-finite
    // values leave the volume as it was.
    if (!std::isfinite(volume)) {
        PILO_LOGE(kTag, "effect volume %f ignored", double(volume));
        return;
    }
    // Channel -1 sets all channels. MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 0.3 gives 38.
    mix().volume(-1, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudio::setMusicVolume(float volume)
{
    if (!open_) {
        return;
    }
    if (!std::isfinite(volume)) {
        PILO_LOGE(kTag, "music volume %f ignored", double(volume));
        return;
    }
    // The clamp also matters below zero: the mixer takes a negative volume as a query and changes
    // nothing.
    mix().volumeMusic(int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

size_t SdlAudio::decodedBytes() const
{
    size_t sum = 0;
    for (const auto& [path, c] : chunks_) {
        // Null entries are effects that failed to load. Music is not counted.
        sum += c ? size_t(c->alen) : 0;
    }
    return sum;
}

} // namespace pilo
