#pragma once

namespace pilo::web {

class WebApp;

// The app whose frame loop and canvas the probe reports (pilo_web_probe in
// web_probe.cpp, read by Module.piloProbe()); null reports the game alone.
void setProbedApp(const WebApp* app);

} // namespace pilo::web
