/*
 * Plays music and effects through SDL_mixer, loading each file on first use and keeping it until
 * destruction. create runs open once and stores the outcome in open_, which every playback and
 * volume call tests before touching the mixer. Preload and play share the same lookups, so
 * preloading only moves the file load earlier.
 */
#include "engine/backend/sdl/sdl_audio.h"

#include "engine/log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace pilo {
namespace {
constexpr const char* kTag = "audio";
// Enough for every effect of a busy moment to overlap.
constexpr int kEffectChannels = 32;
} // namespace

std::unique_ptr<SdlAudio> SdlAudio::create()
{
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->open_ = audio->open();
    return audio;
}

bool SdlAudio::open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PILO_LOGW(kTag, "no audio device (%s); sound is off", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        PILO_LOGW(kTag, "no audio device (%s); sound is off", Mix_GetError());
        // The destructor does nothing when open fails, so the subsystem started above has to be
        // shut down here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Not fatal: WAV files play without this decoder, so the device stays open.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        PILO_LOGW(kTag, "no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    }
    Mix_AllocateChannels(kEffectChannels);
    return true;
}

SdlAudio::~SdlAudio()
{
    if (!open_) {
        return;
    }
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    // The files must be freed while the mixer is still open. Left to the members' own destructors,
    // that would happen after Mix_CloseAudio.
    music_.clear();
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudio::music(const std::string& path)
{
    // A failed load leaves a null pointer in the map, so the path is neither tried nor logged
    // again.
    auto [it, added] = music_.try_emplace(path);
    if (added) {
        it->second.reset(Mix_LoadMUS(path.c_str()));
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
        it->second.reset(Mix_LoadWAV(path.c_str()));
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
        if (Mix_PlayMusic(m, loop ? -1 : 0) != 0) {
            PILO_LOGE(kTag, "cannot play music %s: %s", path.c_str(), Mix_GetError());
        }
    }
}

void SdlAudio::pauseMusic()
{
    if (open_) {
        Mix_PauseMusic();
    }
}

void SdlAudio::resumeMusic()
{
    if (open_) {
        Mix_ResumeMusic();
    }
}

void SdlAudio::stopMusic()
{
    if (open_) {
        Mix_HaltMusic();
    }
}

bool SdlAudio::isMusicPlaying() const
{
    // Mix_PlayingMusic also counts paused music, hence the second test.
    return open_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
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
        // Channel -1 takes the first free one; with all 32 busy the call fails and the effect is
        // dropped.
        if (Mix_PlayChannel(-1, c, 0) < 0) {
            PILO_LOGW(kTag, "effect %s dropped: %s", path.c_str(), Mix_GetError());
        }
    }
}

void SdlAudio::setEffectsVolume(float volume)
{
    if (!open_) {
        return;
    }
    // std::clamp lets NaN through, and lround has no defined result for it. Infinities are refused
    // too, rather than clamped.
    if (!std::isfinite(volume)) {
        PILO_LOGE(kTag, "effect volume %f ignored", double(volume));
        return;
    }
    // MIX_MAX_VOLUME is 128, so 0.3 gives 38.4 and is set as 38, while 1.5 is clamped and gives
    // 128. Channel -1 means all channels.
    Mix_Volume(-1, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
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
    Mix_VolumeMusic(int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

} // namespace pilo
