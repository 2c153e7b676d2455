#pragma once

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/notification_center.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

namespace pilo {

// The engine's process-wide objects, built in one order and gone in the reverse: the
// director first, since textures tell its renderer when they go and nodes leave its
// scheduler and action manager; the files before what reads them; frames after the
// textures they hold. Each class's instance() is a thin accessor to its member here.
class EngineContext {
public:
    static EngineContext& instance();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // Back to a fresh start between tests: no scene, timer, action or touch, nothing
    // deferred, no cached picture, no observer, the settings closed and silent audio.
    // Paths, the renderer and the window stay; a harness sets them.
    void reset();

    Director director;
    FileUtils files;
    TextureCache textures;
    SpriteFrameCache frames;
    NotificationCenter notifications;
    AudioEngine audio;
    SettingsStore settings;

private:
    EngineContext() = default;
};

} // namespace pilo
