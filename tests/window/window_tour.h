#pragma once

#include "x_capture.h"

#include <map>
#include <string>
#include <vector>

namespace pilo::window_test {

enum class Drawer { Gles, Sdl };

struct TourRun {
    std::map<std::string, Picture> reference; // the headless GL ES screenshots, by shot
    std::map<std::string, Picture> window;    // the window as the X server held it
    std::string error;                        // why the runs could not be made
    std::string folder;                       // where both are kept as PNG
    std::string windowLog;                    // what the window run wrote on standard error
};

// Plays `script` (its "shot NAME" lines marking the moments to look at) headless with
// GL ES at width x height, then in a window under a private Xvfb with `drawer`, frame
// for frame, and captures the window from the X server at every shot. `windowEnv` is
// added to the window run's environment.
TourRun playTour(const std::string& script, Drawer drawer, int width, int height,
                 const std::string& name, const std::vector<std::string>& extraArgs = {},
                 const std::vector<std::string>& windowEnv = {});

} // namespace pilo::window_test
