#pragma once

#include "engine/node.h"

#include <string>
#include <vector>

namespace pilo {

class Screen;

// The key cap picture of a key name ("key_space.png"), made by the asset generator for
// every bindable key; null when there is none.
Ref<Node> keyCap(const Screen& screen, const std::string& keyName);

// A row of pictures side by side with a gap, centred on its position.
Ref<Node> pictureRow(const std::vector<Ref<Node>>& pictures, float gap);

} // namespace pilo
