/*
 * Wraps the game's moves and stage changes as lambdas passed to play(), which hands them the rules
 * state and the event list to fill, so nothing here touches the state or the pictures directly.
 */
#include "play/game.h"

namespace pilo {

void Game::createBlockPool()
{
    play([](GameState& s, GameEvents& out) { s.dealNext(out); });
}

void Game::createBlock()
{
    play([](GameState& s, GameEvents& out) { s.deal(out); });
}

void Game::currentBlockHold()
{
    play([](GameState& s, GameEvents& out) { s.hold(out); });
}

void Game::blockMoveLeft()
{
    play([](GameState& s, GameEvents& out) { s.move(-1, out); });
}

void Game::blockMoveRight()
{
    play([](GameState& s, GameEvents& out) { s.move(1, out); });
}

void Game::blockMoveDown(float)
{
    play([](GameState& s, GameEvents& out) { s.softDrop(out); });
}

// Forwards to blockMoveDown(), so a timed step goes through softDrop() just as a direct call does;
// the float passed in is ignored.
void Game::scheduleMoveDown(float)
{
    blockMoveDown();
}

void Game::blockFall()
{
    play([](GameState& s, GameEvents& out) { s.hardDrop(out); });
}

void Game::blockRotate()
{
    play([](GameState& s, GameEvents& out) { s.turn(out); });
}

void Game::fixCellAtMatrix()
{
    play([](GameState& s, GameEvents& out) { s.fix(out); });
}

void Game::createUpBlock(float)
{
    play([](GameState& s, GameEvents& out) { s.rise(out); });
}

void Game::gameOver()
{
    play([](GameState& s, GameEvents& out) { s.gameOver(out); });
}

void Game::levelClear()
{
    play([](GameState& s, GameEvents& out) { s.levelClear(out); });
}

} // namespace pilo
