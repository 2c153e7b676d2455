#pragma once

#include "core/motion_rules.h"

#include <array>
#include <vector>

namespace pilo {

// What one rules operation did, in the order it happened. The play screen turns each
// into sprites, actions and sounds; headless drivers may ignore them.
struct GameEvent {
    enum class Kind {
        Moved,        // piece: after a move left or right
        Turned,       // piece: after a quarter turn
        TurnRefused,  // the turn's targets were blocked; nothing moved
        SoftDropped,  // piece: one row down by gravity or a soft drop
        HardDropped,  // piece: after a hard drop, just before its fix
        Lifted,       // piece: pushed up out of rows that rose into it
        CellsFixed,   // piece: the cells now in the board (those inside the play area)
        LineCleared,  // row: the board index removed; values: each cell's flight draw
        ComboStep,    // value: the streak's new count
        ScoreChanged, // value: points added
        BlockHeld,    // the falling block was put aside
        BlockDealt,   // piece: the new block at its spawn place
        RowRisen,     // values: the types of the row pushed in at index 0
        RiseFinished, // the rising rows of one rise are in (not after a game over)
        StageSecond,  // value: whole seconds left on the stage clock
        LevelCleared, // value: the bonus for the empty rows above the stack
        GameOver,
    };

    Kind kind;
    rules::Piece piece{};
    int row = -1;
    int value = 0;
    std::array<int, blocks::kColumns> values{};
};

using GameEvents = std::vector<GameEvent>;

} // namespace pilo
