/*
 * Turns each action of the player or the flow into one run of the rules, then shows what that run
 * reported. Each operation gives play a small lambda; play sets the rules' clock, lets the rules
 * append events to a buffer and hands the finished list to present. By then the rules hold the end
 * state of the whole operation, so parts that read them show that state, while the events supply
 * the steps in between.
 */
#include "play/play_layer.h"

namespace pilo {

void PlayLayer::move(int dx)
{
    play([dx](GameState& s, GameEvents& out) { s.move(dx, out); });
}

void PlayLayer::turn()
{
    play([](GameState& s, GameEvents& out) { s.turn(out); });
}

void PlayLayer::softDrop()
{
    play([](GameState& s, GameEvents& out) { s.softDrop(out); });
}

void PlayLayer::hardDrop()
{
    play([](GameState& s, GameEvents& out) { s.hardDrop(out); });
}

void PlayLayer::hold()
{
    play([](GameState& s, GameEvents& out) { s.hold(out); });
}

void PlayLayer::fix()
{
    play([](GameState& s, GameEvents& out) { s.fix(out); });
}

void PlayLayer::deal()
{
    play([](GameState& s, GameEvents& out) { s.deal(out); });
}

void PlayLayer::dealNext()
{
    play([](GameState& s, GameEvents& out) { s.dealNext(out); });
}

void PlayLayer::rise()
{
    play([](GameState& s, GameEvents& out) { s.rise(out); });
}

void PlayLayer::gameOver()
{
    play([](GameState& s, GameEvents& out) { s.gameOver(out); });
}

void PlayLayer::levelClear()
{
    play([](GameState& s, GameEvents& out) { s.levelClear(out); });
}

// Walks the events in the order they were reported, so the board view repeats the steps in
// sequence. Redraws that need only the end state wait until after the loop.
void PlayLayer::present(const GameEvents& events)
{
    using Kind = GameEvent::Kind;
    bool scored = false;
    // A run that reports both BlockHeld and BlockDealt sets this twice but redraws the previews
    // once.
    bool queueChanged = false;
    for (const GameEvent& e : events) {
        switch (e.kind) {
        case Kind::Moved:
            board_.placeBlock(e.piece);
            playEffect("sound/move.wav");
            break;
        case Kind::Turned:
            board_.placeBlock(e.piece);
            playEffect("sound/rotate_01.wav");
            break;
        case Kind::TurnRefused:
            break;
        case Kind::SoftDropped:
        case Kind::Lifted:
            board_.placeBlock(e.piece);
            break;
        case Kind::HardDropped:
            board_.placeBlock(e.piece);
            board_.bounce();
            playEffect("sound/fall.mp3");
            break;
        case Kind::CellsFixed:
            board_.fix(e.piece);
            break;
        case Kind::LineCleared:
            board_.clearLine(e.row, e.values);
            readOuts_.displayLineLabel();
            playEffect("sound/lineclear.wav");
            break;
        case Kind::ComboStep:
            readOuts_.displayComboImage();
            playEffect("sound/comboclear.wav");
            // Achievements would be reported here; this platform has no such service.
            break;
        case Kind::ScoreChanged:
            scored = true;
            break;
        case Kind::BlockHeld:
            board_.removeBlock();
            queueChanged = true;
            break;
        case Kind::BlockDealt:
            board_.deal(e.piece, status()->forecastOn);
            queueChanged = true;
            break;
        // The row itself is silent; the sound comes with RiseFinished.
        case Kind::RowRisen:
            board_.rise(e.values);
            break;
        case Kind::RiseFinished:
            playEffect("sound/upblock.wav");
            break;
        case Kind::StageSecond:
            stageClock_.displayStageClock();
            break;
        case Kind::LevelCleared:
            endLevel(true);
            break;
        case Kind::GameOver:
            endLevel(false);
            break;
        }
    }
    if (queueChanged) {
        readOuts_.displayNextBlock();
    }
    if (scored && !state_.actionMode) {
        readOuts_.displayScoreLabel();
    }
    // Runs last, and even when there were no events, so the landing is shown for a board with the
    // operation's moves, fixes and rises applied.
    board_.showLanding(status()->forecastOn);
}

} // namespace pilo
