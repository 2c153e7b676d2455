#pragma once

#include "engine/object.h"
#include "engine/sprite.h"

namespace pilo {

// One square of the board, of the falling block or of its preview. A plain record:
// the picture is `sprite`, a child of the board.
class GameCell : public Object {
public:
    static Ref<GameCell> create();
    void initVar();
    void setWillRotatePosition();
    void setRotationPosition();
    bool isEmpty() const { return type == kEmpty; }

    static constexpr int kEmpty = -1;
    static constexpr int kRisingLine = 10;

    Ref<Sprite> sprite;
    int x = 0;
    int y = 0;
    int willX = 0;
    int willY = 0;
    int type = kEmpty;

private:
    GameCell() = default;
};

} // namespace pilo
