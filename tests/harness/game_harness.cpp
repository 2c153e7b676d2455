/*
 * Gives a test a throwaway data folder with its own settings store, and points the engine's shared
 * objects at it and at the repo's assets. The game context is reset on the way in and again on the
 * way out, so state in it does not pass from one harness to the next. The base-unit touches go
 * through basePoint at the moment of the call, so they follow whichever screen is running then.
 */
#include "harness/game_harness.h"

#include "common/game_context.h"
#include "common/game_status.h"
#include "common/host_services.h"
#include "common/promotion/promotion_settings.h"
#include "common/running_screen.h"
#include "common/screen.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"

#include <cstdlib>
#include <random>

namespace pilo::testing {

std::string GameHarness::assetRoot()
{
    // With the variable unset the result is "./assets", which is found only when the program runs
    // from the repo's root.
    const char* src = std::getenv("PILO_SOURCE_DIR");
    return std::string(src ? src : ".") + "/assets";
}

GameHarness::GameHarness(Size window) : EngineHarness(window)
{
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() /
               ("pilo-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    auto& files = FileUtils::instance();
    files.setAssetRoot(assetRoot());
    files.setWritablePath(dataDir_.string());
    SettingsStore::instance().setPath((dataDir_ / "settings.sqlite").string());
    GameContext::instance().reset();
    setCurrentLanguage("en");
    // A developer's exported promotion server must not reach the tests.
    setPromotionServerAddress("");
}

GameHarness::~GameHarness()
{
    // The game's first: its waiting call-backs hold screens the engine's reset takes down.
    GameContext::instance().reset();
    EngineContext::instance().reset();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

Screen* GameHarness::screen() const
{
    return runningScreen();
}

Vec2 GameHarness::basePoint(float x, float y) const
{
    return runningScreenPoint(x, y);
}

void GameHarness::tapBase(float x, float y, int id)
{
    tap(basePoint(x, y), id);
}

void GameHarness::downBase(float x, float y, int id)
{
    touchDown(basePoint(x, y), id);
}

void GameHarness::moveBase(float x, float y, int id)
{
    touchMove(basePoint(x, y), id);
}

void GameHarness::upBase(float x, float y, int id)
{
    touchUp(basePoint(x, y), id);
}

} // namespace pilo::testing
