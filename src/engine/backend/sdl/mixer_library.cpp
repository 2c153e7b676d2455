/*
 * Fills one process-wide table of SDL2_mixer function pointers and hands out its address. With
 * PILO_SDL_MIXER_SONAME defined, load() opens that library and looks the functions up by name;
 * otherwise it takes the addresses of the linked ones. mixerLibrary() runs load() once and keeps
 * the outcome, good or bad, for later calls.
 */
#include "engine/backend/sdl/mixer_library.h"

#include <mutex>

#ifdef PILO_SDL_MIXER_SONAME
#include <dlfcn.h>
#endif

namespace pilo {
namespace {

struct Loaded {
    MixerLibrary calls{};
    bool ok = false;
    std::string error;
};

#ifdef PILO_SDL_MIXER_SONAME
// F is deduced from the field, so the cast trusts the signature declared in MixerLibrary: a field
// must match the library's function exactly, as dlsym checks only the name.
template <class F> bool bind(void* handle, const char* name, F& out, std::string& error)
{
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) {
        error = std::string("SDL2_mixer has no ") + name;
    }
    return out != nullptr;
}

Loaded load()
{
    Loaded l;
    // Kept for the rest of the process, like any sound library.
    void* handle = dlopen(PILO_SDL_MIXER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() clears its message as it returns it, so it is called once and the result kept.
        const char* why = dlerror();
        l.error =
            std::string("cannot load ") + PILO_SDL_MIXER_SONAME + ": " + (why ? why : "unknown");
        return l;
    }
    MixerLibrary& c = l.calls;
    // && stops at the first missing name, so the error names that one and the fields after it stay
    // null; such a table is never handed out.
    l.ok = bind(handle, "Mix_OpenAudio", c.openAudio, l.error) &&
           bind(handle, "Mix_CloseAudio", c.closeAudio, l.error) &&
           bind(handle, "Mix_Init", c.init, l.error) && bind(handle, "Mix_Quit", c.quit, l.error) &&
           bind(handle, "Mix_AllocateChannels", c.allocateChannels, l.error) &&
           bind(handle, "Mix_LoadMUS", c.loadMusic, l.error) &&
           bind(handle, "Mix_FreeMusic", c.freeMusic, l.error) &&
           bind(handle, "Mix_LoadWAV_RW", c.loadWavRw, l.error) &&
           bind(handle, "Mix_FreeChunk", c.freeChunk, l.error) &&
           bind(handle, "Mix_PlayMusic", c.playMusic, l.error) &&
           bind(handle, "Mix_PauseMusic", c.pauseMusic, l.error) &&
           bind(handle, "Mix_ResumeMusic", c.resumeMusic, l.error) &&
           bind(handle, "Mix_HaltMusic", c.haltMusic, l.error) &&
           bind(handle, "Mix_PlayingMusic", c.playingMusic, l.error) &&
           bind(handle, "Mix_PausedMusic", c.pausedMusic, l.error) &&
           bind(handle, "Mix_PlayChannelTimed", c.playChannelTimed, l.error) &&
           bind(handle, "Mix_HaltChannel", c.haltChannel, l.error) &&
           bind(handle, "Mix_Volume", c.volume, l.error) &&
           bind(handle, "Mix_VolumeMusic", c.volumeMusic, l.error);
    return l;
}
#else
Loaded load()
{
    Loaded l;
    // Filled by position, so the order must follow MixerLibrary's fields; swapping two of one
    // type, such as pause and resume, would still compile.
    l.calls = {&Mix_OpenAudio,        &Mix_CloseAudio,   &Mix_Init,        &Mix_Quit,
               &Mix_AllocateChannels, &Mix_LoadMUS,      &Mix_FreeMusic,   &Mix_LoadWAV_RW,
               &Mix_FreeChunk,        &Mix_PlayMusic,    &Mix_PauseMusic,  &Mix_ResumeMusic,
               &Mix_HaltMusic,        &Mix_PlayingMusic, &Mix_PausedMusic, &Mix_PlayChannelTimed,
               &Mix_HaltChannel,      &Mix_Volume,       &Mix_VolumeMusic};
    l.ok = true;
    return l;
}
#endif

} // namespace

const MixerLibrary* mixerLibrary(std::string* error)
{
    static std::once_flag once;
    static Loaded library;
    // Threads that come meanwhile wait here, so the reads below need no lock. A failed load
    // returns normally and so is not tried again.
    std::call_once(once, [] { library = load(); });
    if (!library.ok && error) {
        *error = library.error;
    }
    return library.ok ? &library.calls : nullptr;
}

} // namespace pilo
