#pragma once

namespace pilo {

class Screen;

// The screens below the menu that Back (escape, a pad's B, the Android Back button)
// returns from: the best scores, the key settings, stage select, options and help.
bool backReturnsToMenu(Screen* screen);
// Sends such a screen back; false (and nothing done) for any other screen.
bool returnToMenu(Screen* screen);

} // namespace pilo
