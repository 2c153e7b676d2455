/*
 * Folds a game's state into one 64-bit number by feeding its fields, in a fixed order, through a
 * running hash. Replay files store the result and playback compares against it, so adding,
 * dropping or reordering a field changes the digest and older recordings stop matching.
 */
#include "replay/state_digest.h"

#include "play/play_layer.h"
#include "replay/float_bits.h"

namespace pilo::replay {
namespace {

// FNV-1a over little-endian integers: the same on every machine.
class Hash {
public:
    void add(int64_t v)
    {
        // Taken as unsigned, so the shift brings in zeros; a v of -1 feeds eight 0xff bytes.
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

uint64_t stateDigest(const PlayLayer& game)
{
    Hash h;
    for (int r = 0; r < GameState::kRows; ++r) {
        for (int c = 0; c < GameState::kColumns; ++c) {
            h.add(game.state().cellType(r, c));
        }
    }
    const GameState& s = game.state();
    for (int64_t v : {int64_t(s.actionMode), int64_t(s.stage), int64_t(s.level), int64_t(s.score),
                      int64_t(s.lines), int64_t(s.block.type), int64_t(s.playing),
                      int64_t(s.playEnded), int64_t(s.paused)}) {
        h.add(v);
    }
    // The length goes in ahead of the cells, as it does for the queue below, so lists of different
    // lengths cannot run into the fields after them unnoticed.
    h.add(int64_t(s.block.count));
    for (int i = 0; i < s.block.count; ++i) {
        h.add(s.block.cells[size_t(i)].x);
        h.add(s.block.cells[size_t(i)].y);
    }
    h.add(int64_t(s.queue.size()));
    for (int t : s.queue) {
        h.add(t);
    }
    for (int64_t v : {int64_t(s.turnAngle), int64_t(s.remainLines), int64_t(s.upBlockCounter),
                      int64_t(s.holdUsed), int64_t(s.stageCleared), int64_t(s.comboReady),
                      int64_t(s.comboCount)}) {
        h.add(v);
    }
    if (const auto* play = dynamic_cast<const PlayLayer*>(&game)) {
        h.add(floatBits(s.stageTimeLeft));
        h.add(play->stageClock().stageGrade());
    }
    return h.value();
}

} // namespace pilo::replay
