/*
 * Creates cell records that start empty at the origin, and lets a turn stage coordinates before
 * they become current.
 */
#include "core/game_cell.h"

namespace pilo {

Ref<GameCell> GameCell::create()
{
    Ref<GameCell> c(new GameCell);
    c->initVar();
    return c;
}

void GameCell::initVar()
{
    type = kEmpty;
    x = 0;
    y = 0;
}

void GameCell::setWillRotatePosition()
{
    willX = x;
    willY = y;
}

void GameCell::setRotationPosition()
{
    x = willX;
    y = willY;
}

} // namespace pilo
