#include "play/game.h"

namespace pilo {

void Game::createBlockPool()
{
    play([](GameState& s) { return s.dealNext(); });
}

void Game::createBlock()
{
    play([](GameState& s) { return s.deal(); });
}

void Game::currentBlockHold()
{
    play([](GameState& s) { return s.hold(); });
}

void Game::blockMoveLeft()
{
    play([](GameState& s) { return s.move(-1); });
}

void Game::blockMoveRight()
{
    play([](GameState& s) { return s.move(1); });
}

void Game::blockMoveDown(float)
{
    play([](GameState& s) { return s.softDrop(); });
}

void Game::scheduleMoveDown(float)
{
    blockMoveDown();
}

void Game::blockFall()
{
    play([](GameState& s) { return s.hardDrop(); });
}

void Game::blockRotate()
{
    play([](GameState& s) { return s.turn(); });
}

void Game::fixCellAtMatrix()
{
    play([](GameState& s) { return s.fix(); });
}

void Game::createUpBlock(float)
{
    play([](GameState& s) { return s.rise(); });
}

void Game::gameOver()
{
    play([](GameState& s) { return s.gameOver(); });
}

void Game::levelClear()
{
    play([](GameState& s) { return s.levelClear(); });
}

} // namespace pilo
