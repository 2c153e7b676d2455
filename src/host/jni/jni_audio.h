#pragma once

#include "engine/backend/audio_backend.h"

#include <atomic>
#include <jni.h>

namespace pilo::jni {

// Sound through our Java class com.orvane.pilo.PiloAudio: each engine call becomes one
// static call with the resolved file (and the loop flag for music). The Java side
// plays the music with MediaPlayer and the effects with SoundPool. Without the class,
// or when a call throws, the game goes on silent and says so once.
class JniAudio : public AudioBackend {
public:
    static constexpr const char* kClassName = "com/orvane/pilo/PiloAudio";

    // Looks the class up now, from a native the host called: a thread the library
    // attached itself would search only the system's classes.
    explicit JniAudio(JNIEnv* env);
    ~JniAudio() override;
    JniAudio(const JniAudio&) = delete;
    JniAudio& operator=(const JniAudio&) = delete;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    void playEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

private:
    template <class Fn> bool call(const char* method, const char* signature, Fn&& invoke) const;
    void callWithPath(const char* method, const std::string& path);
    void callPlain(const char* method);

    jclass class_ = nullptr; // a global reference
    mutable std::atomic<bool> missingLogged_{false};
};

} // namespace pilo::jni
