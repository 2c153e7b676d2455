#pragma once

#include "engine/scene.h"
#include "harness/engine_harness.h"

#include <filesystem>
#include <string>

namespace pilo {
class Screen;
}

namespace pilo::testing {

// EngineHarness plus what every game test needs: the repo's assets, a settings
// store in a fresh temporary folder, a fresh game status, and touches given in base
// units of the 320 x 480 grid (as the screens place things in their design node).
class GameHarness : public EngineHarness {
public:
    explicit GameHarness(Size window = {320, 480});
    ~GameHarness();

    const std::filesystem::path& dataDir() const { return dataDir_; }
    static std::string assetRoot();

    // The first Screen layer of the running scene (the screen), if any.
    Screen* screen() const;
    template <class T> T* screenAs() const { return dynamic_cast<T*>(screen()); }

    // Base units -> window points through the running screen's design node.
    Vec2 basePoint(float x, float y) const;
    void tapBase(float x, float y, int id = 0);
    void downBase(float x, float y, int id = 0);
    void moveBase(float x, float y, int id = 0);
    void upBase(float x, float y, int id = 0);

    // Runs frames until the predicate holds or the frame budget runs out.
    template <class F> bool stepUntil(F done, int maxFrames = 60 * 60)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            step();
        }
        return done();
    }

private:
    std::filesystem::path dataDir_;
};

} // namespace pilo::testing
