#pragma once

#include "engine/sprite.h"

#include <functional>
#include <string>

namespace pilo {

class Screen;
class GameState;
class PlayPictures;

// What the play screen tells the player around the board: the sprite-digit read-outs
// (level, score, lines), the previews of the coming blocks and of the held one, the
// level banner, the ready/go drops and the combo picture. Everything read comes from
// the rules.
class ReadOuts {
public:
    // Read-out tags of the design node.
    static constexpr int kLevelTag = 6;
    static constexpr int kScoreTag = 7;
    static constexpr int kLinesTag = 8;
    static constexpr int kTimeTag = 9;
    static constexpr int kResultScoreTag = 10;
    static constexpr int kBestScoreTag = 11;
    // Combo pictures in the design node: the end banner takes their place.
    static constexpr int kComboTag = 12;
    static constexpr int kPreviewTextureTag = 2; // child of the layer itself

    ReadOuts(Screen& screen, PlayPictures& pictures, const GameState& rules)
        : screen_(screen), pictures_(pictures), rules_(rules)
    {
    }

    // The previews' picture strip, kept by the layer, and the node the previews go in.
    void buildPreviewStrip(Node& layer);
    void buildPreviewHolder();
    Node* nextBlockNode() const { return nodes_.next.get(); }

    void displayNextBlock();
    void displayLevelLabel();
    void displayScoreLabel();
    void displayLineLabel();
    // The level banner over the board, gone after 2 s.
    void displayLabelImage(Node& board);
    // "READY" and "GO" drop onto the board: `sound` at 0.5 s, `go` at 2.65 s.
    void displayReadyGoImage(Node& board, std::function<void()> sound, std::function<void()> go);
    void displayComboImage();
    void removeCombos();

    // x and y are design units. The result is not added anywhere; the child of the
    // design node with the same tag is removed first.
    Ref<Sprite> convertImg2Num(int tag, const std::string& prefix, float x, float y,
                               unsigned value);
    Ref<Sprite> convertImg2Str(int tag, const std::string& prefix, float x, float y,
                               const std::string& text);

    void release() { nodes_ = {}; }

private:
    Screen& screen_;
    PlayPictures& pictures_;
    const GameState& rules_;
    struct Nodes {
        Ref<SpriteBatchNode> strip;
        Ref<Node> next;
    } nodes_;
};

} // namespace pilo
