#pragma once

#include "core/game_state.h"
#include "engine/sprite.h"

#include <array>
#include <string>
#include <vector>

namespace pilo {

class Screen;

// The board as the player sees it: the well's frame, a sprite grid kept row for row in
// step with the rules' board, the falling block and its landing preview, the fly-offs
// of cleared rows and the bars that end a level. It draws what the rules did; it never
// changes them.
class BoardView {
public:
    static constexpr int kRows = GameState::kRows;
    static constexpr int kColumns = GameState::kColumns;

    BoardView(Screen& screen, const GameState& rules) : screen_(screen), rules_(rules) {}

    // "game_bg_box.png" at its place in the design node, and an empty grid for the
    // rules' rows. The rules put every cell into the board, so it exists even without
    // its picture.
    void build();
    Sprite* boardSprite() const { return nodes_.board.get(); }

    // The sprite of a board cell (rows past the play area included); null when empty.
    Sprite* cellSprite(int row, int column) const;
    const std::vector<Ref<Sprite>>& blockSprites() const { return nodes_.block; }
    const std::vector<Ref<Sprite>>& forecastSprites() const { return nodes_.forecast; }
    const std::vector<Ref<Sprite>>& endBars() const { return nodes_.endBars; }
    // Where a cell's sprite sits inside the board, in design units.
    Vec2 cellPosition(int column, int row) const;
    // A sprite of the colour's frame, colour + 1 (blocks and preset stage cells); an
    // empty sprite (and one log line) when the frame is missing, so the rules still run.
    Ref<Sprite> makeCellSprite(int colour) const;
    // Sets the board cell's sprite anew from the rules' board (a preset cell, or a test
    // or tool that wrote into the board directly).
    void refreshCell(int row, int column);

    // --- what the rules did
    void placeBlock(const rules::Piece& piece);
    // The board's bounce under a hard drop.
    void bounce();
    // The new block's sprites, and its preview when the forecast is on.
    void deal(const rules::Piece& piece, bool forecast);
    void removeBlock();
    void fix(const rules::Piece& piece);
    // The fly-off of the sprites of one cleared row; the rules have removed it.
    void clearLine(int row, const std::array<int, kColumns>& spins);
    void rise(const GameState::Row& row);
    // The preview where the block lands, while the forecast is on.
    void showLanding(bool forecast);

    // --- the end of a level
    // The last block stays on the board as it was.
    void keepLastBlock() { nodes_.block.clear(); }
    void removeForecast();
    // The banner and the hidden bars, in the order they are shown: every empty row above
    // the stack from the top (success), every row from the bottom (failure).
    void addEndBars(bool success);
    static void showEndBar(Node* bar);

    // Lets go of every node held into the tree.
    void release() { nodes_ = {}; }

private:
    Ref<Sprite> spriteOrEmpty(const std::string& name) const;
    Ref<Sprite> cellSpriteOfFrame(int number) const;
    // The rising lines' stone, frame 10. Their cells share type 10 with the stage
    // colour 10, which is drawn with frame 11, so the frame is chosen by who makes it.
    Ref<Sprite> makeRisingLineSprite() const { return cellSpriteOfFrame(kRisingLineFrame); }

    static constexpr int kRisingLineFrame = 10;

    Screen& screen_;
    const GameState& rules_;
    struct Nodes {
        Ref<Sprite> board;
        // One row of sprites per row of the rules' board, in step with it.
        std::vector<std::array<Ref<Sprite>, kColumns>> cells;
        std::vector<Ref<Sprite>> block;
        std::vector<Ref<Sprite>> forecast;
        std::vector<Ref<Sprite>> endBars;
    } nodes_;
    mutable bool warnedMissingFrame_ = false;
};

} // namespace pilo
