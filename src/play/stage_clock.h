#pragma once

#include "engine/progress_timer.h"

namespace pilo {

class BoardView;
class Screen;
class GameState;
class PlayPictures;
class ReadOuts;

// An action stage's own side of the play screen: its stage file, the clock bar and the
// time label beside the board, the grade a cleared stage earns and the stored result.
class StageClock {
public:
    static constexpr int kLastStage = 80;

    StageClock(Screen& screen, PlayPictures& pictures, GameState& rules, BoardView& board,
               ReadOuts& readOuts)
        : screen_(screen), pictures_(pictures), rules_(rules), board_(board), readOuts_(readOuts)
    {
    }

    // The stage's cells into the rules and onto the board, and its time on the clock.
    // False when the file cannot be used: the stage never runs.
    bool loadStage();
    bool stageUnusable() const { return stageUnusable_; }

    void displayStageTimer();
    // The stage clock as the rules have it, after each of its seconds.
    void displayStageClock();
    void setTimeLabel(int minutes, int seconds);
    // The grade from what is left on the clock bar.
    void computeStageGrade();
    int stageGrade() const { return stageGrade_; }
    // Keeps the better grade and the shorter time of a cleared stage.
    void storeStageResult();

    ProgressTimer* stageTimerNode() const { return nodes_.timer.get(); }
    void release() { nodes_ = {}; }

private:
    bool colourHasPicture(int colour) const;

    Screen& screen_;
    PlayPictures& pictures_;
    GameState& rules_;
    BoardView& board_;
    ReadOuts& readOuts_;
    int stageGrade_ = 0;
    bool stageUnusable_ = false;
    struct Nodes {
        Ref<ProgressTimer> timer;
    } nodes_;
};

} // namespace pilo
