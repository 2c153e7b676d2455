#pragma once

namespace pilo {

// Tells the routes how each screen is built. The play screen's registration lives
// here too, so there is one place that decides what every route leads to.
void registerAllScreens();

} // namespace pilo
