#pragma once

namespace pilo {

class Common;
class Node;

// The desktop's one-line hint under the pause panel: the pause key resumes.
void addPauseKeyHint(Common& screen, Node* popup);

} // namespace pilo
