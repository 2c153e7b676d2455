#include "replay/state_digest.h"

#include "core/game.h"
#include "play/play_layer.h"

#include <bit>

namespace pilo::replay {
namespace {

// FNV-1a over little-endian integers: the same on every machine.
class Hash {
public:
    void add(int64_t v)
    {
        auto u = uint64_t(v);
        for (int i = 0; i < 8; ++i) {
            h_ = (h_ ^ (u & 0xff)) * 0x100000001b3ULL;
            u >>= 8;
        }
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

} // namespace

uint64_t stateDigest(const Game& game)
{
    Hash h;
    for (int r = 0; r < Game::kRows; ++r) {
        for (int c = 0; c < Game::kColumns; ++c) {
            const GameCell* cell = game.cellAt(r, c);
            h.add(cell ? cell->type : -2);
        }
    }
    const GameStatus* st = game.gameStatus;
    if (st) {
        for (int64_t v : {int64_t(st->actionMode), int64_t(st->stage), int64_t(st->level),
                          int64_t(st->score), int64_t(st->lines), int64_t(st->blockType),
                          int64_t(st->playing), int64_t(st->playEnded), int64_t(st->paused)}) {
            h.add(v);
        }
    }
    h.add(int64_t(game.blockCells.size()));
    for (const auto& c : game.blockCells) {
        h.add(c->x);
        h.add(c->y);
    }
    h.add(int64_t(game.blockQueue.size()));
    for (int t : game.blockQueue) {
        h.add(t);
    }
    for (int64_t v :
         {int64_t(game.rotateAngle), int64_t(game.remainLines), int64_t(game.upBlockCounter),
          int64_t(game.holdUsed), int64_t(game.stageCleared), int64_t(game.comboReady),
          int64_t(game.comboCount)}) {
        h.add(v);
    }
    if (const auto* play = dynamic_cast<const PlayLayer*>(&game)) {
        h.add(std::bit_cast<uint32_t>(play->stageTimeLeft));
        h.add(play->stageGrade);
    }
    return h.value();
}

} // namespace pilo::replay
