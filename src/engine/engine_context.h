#pragma once

#include "engine/audio_engine.h"
#include "engine/clock.h"
#include "engine/current_context.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/notification_center.h"
#include "engine/random.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/texture.h"

#include <string>

namespace pilo {

// The engine's process-wide objects. A program's entry point builds one (main, the
// library's load, a test program's main) and it is the one every instance() accessor
// reaches until it goes; there is one at a time. Built in one order and gone in the
// reverse: the counts and sources first, so they outlive what they count; the director
// next, since textures tell its renderer when they go and nodes leave its scheduler and
// action manager; the files before what reads them; frames after the textures they hold.
class EngineContext {
    // First of all members (see CurrentContext).
    CurrentContext<EngineContext> current_;

public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context built by the entry point; a call without one is a programming error.
    static EngineContext& instance() { return CurrentContext<EngineContext>::get("engine"); }
    static bool exists() { return CurrentContext<EngineContext>::exists(); }

    // Back to a fresh start between tests: no scene, timer, action or touch, nothing
    // deferred, no cached picture, no observer, the settings closed and silent audio.
    // Paths, the renderer and the window stay; a harness sets them.
    void reset();

    NodeCounts nodes;
    TextureCounts textureCounts;
    RandomSources random;
    ClockSource clock;
    std::string language;

    Director director;
    FileUtils files;
    TextureCache textures;
    SpriteFrameCache frames;
    NotificationCenter notifications;
    AudioEngine audio;
    SettingsStore settings;
};

} // namespace pilo
