/*
 * Forwards the engine's sound calls to the functions of web_audio.js and keeps no playback state
 * in C++; the constructor starts the script's side and the destructor shuts it down.
 */
#include "engine/backend/web/web_audio.h"

#include <algorithm>

// web_audio.js
extern "C" {
// C linkage keeps these names unmangled, so they match the script's functions at link time.
void pilo_audio_init();
void pilo_audio_shutdown();
void pilo_audio_preload(const char* path);
void pilo_audio_play_music(const char* path, int loop);
void pilo_audio_pause_music();
void pilo_audio_resume_music();
void pilo_audio_stop_music();
int pilo_audio_music_playing();
void pilo_audio_play_effect(const char* path);
void pilo_audio_set_volume(int music, double volume);
}

namespace pilo {

WebAudio::WebAudio()
{
    pilo_audio_init();
}

WebAudio::~WebAudio()
{
    pilo_audio_shutdown();
}

void WebAudio::preloadMusic(const std::string& path)
{
    pilo_audio_preload(path.c_str());
}

void WebAudio::playMusic(const std::string& path, bool loop)
{
    pilo_audio_play_music(path.c_str(), loop ? 1 : 0);
}

void WebAudio::pauseMusic()
{
    pilo_audio_pause_music();
}

void WebAudio::resumeMusic()
{
    pilo_audio_resume_music();
}

void WebAudio::stopMusic()
{
    pilo_audio_stop_music();
}

bool WebAudio::isMusicPlaying() const
{
    return pilo_audio_music_playing() != 0;
}

void WebAudio::preloadEffect(const std::string& path)
{
    // The same call as for music: the script isn't told which kind of sound the path is.
    pilo_audio_preload(path.c_str());
}

void WebAudio::playEffect(const std::string& path)
{
    pilo_audio_play_effect(path.c_str());
}

void WebAudio::setEffectsVolume(float volume)
{
    // The first argument is 0 for effects and 1 for music; a volume of 1.5 goes out as 1.0, and
    // -0.2 as 0.
    pilo_audio_set_volume(0, double(std::clamp(volume, 0.0f, 1.0f)));
}

void WebAudio::setMusicVolume(float volume)
{
    pilo_audio_set_volume(1, double(std::clamp(volume, 0.0f, 1.0f)));
}

} // namespace pilo
