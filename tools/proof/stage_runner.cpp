#include "stage_runner.h"

#include "autoplay/autoplayer.h"
#include "common/game_status.h"
#include "common/screen_registry.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "play/play_layer.h"

#include <filesystem>

namespace pilo::proof {
namespace {

PlayLayer* runningPlay()
{
    return dynamic_cast<PlayLayer*>(autoplay::runningGame());
}

} // namespace

RunResult playOnce(const std::string& assetRoot, int stage, const RunConfig& config)
{
    auto& d = Director::instance();
    d.reset();
    d.setRenderer(std::make_unique<NullRenderer>());
    d.setWindowSize({320, 480}, {320, 480});
    FileUtils::instance().setAssetRoot(assetRoot);
    const auto data = std::filesystem::temp_directory_path() / "pilo-proof";
    std::filesystem::create_directories(data);
    FileUtils::instance().setWritablePath(data.string());
    SettingsStore::instance().setPath((data / "settings.sqlite").string());
    double clock = 1000;
    setWallClock([&clock] { return clock; });
    seedRandom32(config.seed);

    GameStatus* st = GameStatus::sharedInstance();
    st->resetToDefaults();
    st->actionMode = stage > 0;
    st->stage = stage > 0 ? stage : 1;
    registerScreen(ScreenId::Play, [] { return PlayLayer::scene(); });
    // The result panels' routes lead nowhere in a proof run.
    for (ScreenId id : {ScreenId::Menu, ScreenId::StageSelect}) {
        registerScreen(id, [] { return Scene::create(); });
    }
    d.runWithScene(PlayLayer::scene());

    autoplay::Autoplayer bot({config.framesPerMove, [] {
                                  PlayLayer* p = runningPlay();
                                  return p && p->state().stageTimeTotal > 0
                                             ? p->state().stageTimeLeft / p->state().stageTimeTotal
                                             : 1.0;
                              }});
    RunResult r;
    const float dt = 1.0f / 60;
    // Bounded: the longest stage clock or a long classic game, plus the openings.
    const long maxFrames = stage > 0 ? 60L * 60 * 6 : 60L * 60 * 60 * 2;
    for (long f = 0; f < maxFrames; ++f) {
        PlayLayer* p = runningPlay();
        if (!p) {
            break;
        }
        if (p->stageUnusable) {
            break;
        }
        bot.move(*p);
        clock += double(dt) * 1000;
        d.mainLoop(dt);
        PlayLayer* now = runningPlay();
        if (!now) {
            break;
        }
        if (stage > 0 && st->playEnded && now->popupLayer) {
            r.won = now->state().stageCleared;
            r.timeLeft = now->state().stageTimeLeft;
            break;
        }
        if (stage == 0 && (now->popupLayer || st->level >= config.maxLevel)) {
            r.won = st->level >= config.maxLevel;
            break;
        }
    }
    r.level = st->level;
    r.lines = st->lines;
    r.score = st->score;
    r.moves = bot.movesMade();
    d.reset();
    d.mainLoop(0);
    d.reset();
    setWallClock(nullptr);
    SettingsStore::instance().close();
    return r;
}

} // namespace pilo::proof
