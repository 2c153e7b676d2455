#pragma once

namespace pilo::web {

class WebApp;

// Hands the page's keys, mouse, touches, visibility and size changes to the app: keys by
// the game's names (the keys the game uses do not also scroll the page or work the
// browser), the mouse's left button and every finger as touches in drawing-buffer pixels.
// Keys held when the page loses the keyboard are let go.
void listenToPage(WebApp& app);

} // namespace pilo::web
