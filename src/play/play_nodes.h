#pragma once

#include "engine/menu.h"
#include "engine/node.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"

namespace pilo {

// The nodes of the design tree the play screen reaches again after building them. Held
// by count, so a node taken down with the tree stays a detached, harmless object until
// the screen lets go of them all at once (`= {}`); a field added here goes with the rest.
// Only descendants of the layer belong here: a reference up the tree would be a cycle.
struct PlayNodes {
    // --- field
    Ref<Node> nextBlockNode;
    Ref<Sprite> holdButton;

    // --- controls
    Ref<Sprite> padLeft;
    Ref<Sprite> padRight;
    Ref<Sprite> padRotate;
    Ref<Sprite> padFall;
    Ref<Sprite> barLeft;
    Ref<Sprite> barRight;
    Ref<Sprite> barRotate;
    Ref<Sprite> barFall;
    Ref<Menu> playMenu;

    // --- action stages
    Ref<ProgressTimer> stageTimerNode;

    // --- panels
    Ref<Sprite> popupLayer;
    Ref<Menu> pauseMenu;
};

} // namespace pilo
