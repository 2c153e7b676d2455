#pragma once

namespace pilo {

class Screen;
class Node;

// The desktop's one-line hint under the pause panel: the pause key resumes.
void addPauseKeyHint(Screen& screen, Node* popup);

} // namespace pilo
