#pragma once

#include "engine/node.h"

#include <functional>
#include <vector>

namespace pilo {

class Screen;

// Keyboard and game-pad focus over a screen's buttons. No state of its own: the
// focused button is the one carrying the frame picture, so a screen that rebuilds or
// drops its buttons drops the focus with them.
namespace focus {

// A button the focus can rest on and what pressing it does.
struct Entry {
    Node* node = nullptr;
    std::function<void()> press;
};

// Screens whose buttons are not all menu items name theirs, in order.
class FocusOrder {
public:
    virtual ~FocusOrder() = default;
    virtual std::vector<Entry> focusEntries() = 0;
};

enum class Direction { Up, Down, Left, Right };

// The tag of the frame node on the focused button.
constexpr int kFrameTag = 0x7f0c05;

// The enabled, shown items of the touch-enabled menus under `root`, top row first and
// left to right within a row.
std::vector<Entry> menuEntries(Node* root);
// The screen's own order when it has one, the menu items otherwise.
std::vector<Entry> entriesOf(Screen& screen);

Node* focusedNode(Node* root);
// Puts the frame on the first entry when no shown entry has it.
void ensure(Screen& screen);
void hide(Node* root);
// Puts the frame on `node` when it is one of the screen's entries.
bool focusOn(Screen& screen, Node* node);
// Moves to the nearest entry that way; false when there is none.
bool move(Screen& screen, Direction direction);
// Presses the focused entry; false when nothing is focused.
bool press(Screen& screen);

} // namespace focus
} // namespace pilo
