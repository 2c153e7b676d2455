#pragma once

#include "core/block_shapes.h"

#include <algorithm>
#include <array>

namespace pilo::rules {

// The motion rules on any board that answers empty(row, column) (false outside the
// play area). The play layer runs them on its matrix; the autoplayer on its own copy.
using blocks::CellPos;

struct Piece {
    int type = 0;
    int count = 0;
    std::array<CellPos, 3> cells{};
};

inline Piece spawnPiece(int type)
{
    const auto& s = blocks::kSpawn[size_t(type)];
    return {type, s.count, s.cells};
}

template <class Board> bool canMove(const Board& b, const Piece& p, int dx)
{
    if (p.count == 0) {
        return false;
    }
    for (int i = 0; i < p.count; ++i) {
        if (!b.empty(p.cells[size_t(i)].y, p.cells[size_t(i)].x + dx)) {
            return false;
        }
    }
    return true;
}

// The fall test: a cell on row 0 stops the block; others need the cell below empty,
// except the single cell, which sinks while any cell below it in its column is empty.
template <class Board> bool canSoftDrop(const Board& b, const Piece& p)
{
    if (p.count == 0) {
        return false;
    }
    for (int i = 0; i < p.count; ++i) {
        const CellPos c = p.cells[size_t(i)];
        if (c.y == 0) {
            return false;
        }
        if (p.type != 0) {
            if (!b.empty(c.y - 1, c.x)) {
                return false;
            }
            continue;
        }
        bool hole = false;
        for (int r = 0; r < c.y && !hole; ++r) {
            hole = b.empty(r, c.x);
        }
        if (!hole) {
            return false;
        }
    }
    return true;
}

// Targets of a clockwise quarter turn from rotation step `angle` (0, 90, 180, 270),
// with the wall and ceiling pushes. False when the turn is refused: a target still off
// the board or on an occupied cell. The single cell always turns in place.
template <class Board> bool turnTargets(const Board& b, const Piece& p, int angle, Piece& out)
{
    out = p;
    if (p.count == 0) {
        return false;
    }
    if (p.type == 0) {
        return true;
    }
    const auto& off = blocks::kRotation[size_t(p.type)][size_t((angle % 360) / 90)];
    int minX = blocks::kColumns, maxX = -1, maxY = -1;
    for (int i = 0; i < p.count; ++i) {
        auto& c = out.cells[size_t(i)];
        c.x += off[size_t(i)].x;
        c.y += off[size_t(i)].y;
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    const int dx = minX == -1 ? 1 : (maxX == blocks::kColumns ? -1 : 0);
    const int dy = maxY == blocks::kRows ? -1 : (maxY == blocks::kRows + 1 ? -2 : 0);
    for (int i = 0; i < p.count; ++i) {
        auto& c = out.cells[size_t(i)];
        c.x += dx;
        c.y += dy;
        if (!b.empty(c.y, c.x)) {
            return false;
        }
    }
    return true;
}

// Where a hard drop puts the piece.
template <class Board> Piece landing(const Board& b, Piece p)
{
    while (canSoftDrop(b, p)) {
        for (int i = 0; i < p.count; ++i) {
            --p.cells[size_t(i)].y;
        }
    }
    return p;
}

} // namespace pilo::rules
