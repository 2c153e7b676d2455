#pragma once

#include <SDL_mixer.h>
#include <string>

namespace pilo {

// The calls the sound backend makes into SDL2_mixer. Where the program opens it at run
// time (the desktop build), the mixer and the many decoders it links come into memory
// only once an audio device has opened, on the worker that opens it, not before the
// first frame and not at all on a machine without sound.
struct MixerLibrary {
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize);
    void (*closeAudio)();
    int (*init)(int flags);
    void (*quit)();
    int (*allocateChannels)(int count);
    Mix_Music* (*loadMusic)(const char* file);
    void (*freeMusic)(Mix_Music* music);
    Mix_Chunk* (*loadWavRw)(SDL_RWops* source, int freeSource);
    void (*freeChunk)(Mix_Chunk* chunk);
    int (*playMusic)(Mix_Music* music, int loops);
    void (*pauseMusic)();
    void (*resumeMusic)();
    int (*haltMusic)();
    int (*playingMusic)();
    int (*pausedMusic)();
    int (*playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
    int (*haltChannel)(int channel);
    int (*volume)(int channel, int volume);
    int (*volumeMusic)(int volume);
};

// Loaded (and bound) on the first call; null when it cannot be, with the reason in
// `error`.
const MixerLibrary* mixerLibrary(std::string* error = nullptr);

} // namespace pilo
