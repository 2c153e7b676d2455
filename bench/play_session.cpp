/*
 * Drives the real play scene through the Director singleton for the benchmarks, replacing the
 * clock, random source, audio and renderer with controlled ones. A session starts a game,
 * part-fills the board and then advances only when frame() is called. For a line clear, armClear()
 * must come before each dropBlock(), since it stores the line count that the drop is checked
 * against. Other steps check the game state too, and a mismatch ends the whole process rather than
 * yielding a wrong figure.
 */
#include "play_session.h"

#include "common/game_status.h"
#include "common/host_services.h"
#include "engine/audio_engine.h"
#include "engine/backend/null/null_audio.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

#include <cstdio>
#include <cstdlib>

namespace pilo::bench {
namespace {

constexpr uint64_t kSeed = 20240611;
// Rows 6 to 8 are the ones a drop clears; below them the stack keeps these gaps.
constexpr int kFirstClearRow = 6;
// One row for each cell of the upright three-cell block.
constexpr int kClearRows = 3;
// Open in rows 6 to 8 but filled below them, so the dropped block rests on row 5 and fills exactly
// the three gaps.
constexpr int kGapColumn = 9;

} // namespace

void scenarioBroken(const char* what)
{
    // _Exit runs no destructors or exit handlers, so no figures are printed after this message;
    // the flush comes first because _Exit need not do it.
    std::fprintf(stderr, "pilo-bench: the play scene is not as the figure needs: %s\n", what);
    std::fflush(stderr);
    std::_Exit(3);
}

PlaySession::PlaySession(std::unique_ptr<Renderer> renderer, int level)
{
    auto& d = Director::instance();
    d.reset();
    d.setRenderer(std::move(renderer));
    d.setWindowSize(kWindow, kWindow);
    // The callback holds this session's address, so it must be cleared before the session is gone;
    // the destructor does that through endEngineSession().
    setWallClock([this] { return clockMs_; });
    seedRandom32(kSeed);
    resetLrand48();
    AudioEngine::instance().setBackend(std::make_unique<NullAudio>());
    AudioEngine::instance().clearHistory();
    clearPendingCallbacks();

    // Level and mode are set before the scene is built, so its setup already finds them.
    GameStatus* status = GameStatus::sharedInstance();
    status->resetToDefaults();
    status->startLevel = level;
    status->actionMode = false;

    d.runWithScene(PlayLayer::scene());
    frame();
    const auto started = [this] {
        return play() && play()->state().playing && !play()->state().waitingStart;
    };
    // At most 600 frames, ten seconds of game time.
    for (int i = 0; i < 600 && !started(); ++i) {
        frame();
    }
    if (!started()) {
        scenarioBroken("classic play did not start");
    }
    fillBoard();
    frame();
}

void endEngineSession()
{
    auto& d = Director::instance();
    d.reset();
    d.mainLoop(0); // what the last scene left behind
    d.reset();
    d.setRenderer(nullptr);
    clearPendingCallbacks();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    setWallClock(nullptr);
}

PlaySession::~PlaySession()
{
    endEngineSession();
}

// Looked up on each call because the running scene can be replaced; null when there is no scene or
// it has no play layer.
PlayLayer* PlaySession::play() const
{
    Scene* s = Director::instance().runningScene();
    return s ? dynamic_cast<PlayLayer*>(s->getChildByTag(PlayLayer::kSceneTag)) : nullptr;
}

void PlaySession::frame()
{
    // The clock moves first, by about 16.67 ms, so code run in this frame sees its new time.
    clockMs_ += double(kDt) * 1000.0;
    Director::instance().mainLoop(kDt);
}

void PlaySession::frames(int n)
{
    for (int i = 0; i < n; ++i) {
        frame();
    }
}

void PlaySession::settle()
{
    auto& actions = Director::instance().actionManager();
    for (int i = 0; i < 600 && actions.size() > 0; ++i) {
        frame();
    }
    if (actions.size() > 0) {
        scenarioBroken("animations never ended");
    }
}

// Occupied cells are left alone, so rows can be topped up again. The colour type cycles through 0
// to 8: row 6, column 3 gives 0.
void PlaySession::fill(int row, int column)
{
    PlayLayer* p = play();
    if (p->state().cellType(row, column) != GameState::kEmpty) {
        return;
    }
    p->placeCell(row, column, (row + column) % 9);
}

void PlaySession::fillBoard()
{
    // Six ragged rows under the three that clear: nine of eighteen rows in use.
    for (int row = 0; row < kFirstClearRow; ++row) {
        for (int column = 0; column < GameState::kColumns; ++column) {
            // Row 0 leaves columns 0, 3 and 6 open, row 1 leaves 1, 4 and 7. Each of the six rows
            // keeps at least two gaps, so none is complete.
            const bool gap = (column * 7 + row * 3) % 10 < 3 && column != kGapColumn;
            if (!gap) {
                fill(row, column);
            }
        }
    }
}

void PlaySession::armClear()
{
    settle();
    PlayLayer* p = play();
    for (int row = kFirstClearRow; row < kFirstClearRow + kClearRows; ++row) {
        for (int column = 0; column < GameState::kColumns; ++column) {
            if (column != kGapColumn) {
                fill(row, column);
            }
        }
    }
    // No rising line may push the stack up in the middle of a figure, and the level
    // never ends: every drop finds the lines of a fresh level still to clear.
    p->state().upBlockCounter = 0;
    // At level 10 this is 14 lines.
    p->state().remainLines = p->state().level + 4;
    p->state().restartRiseTimer();

    // The three-in-a-row block, turned upright and moved over the gap, as a player would.
    dealBlock(2);
    p->softDrop();
    p->softDrop();
    p->turn();
    for (int i = 0; i < 5; ++i) {
        p->move(1);
    }
    const rules::Piece& block = p->state().block;
    for (int i = 0; i < block.count; ++i) {
        if (block.cells[size_t(i)].x != kGapColumn) {
            scenarioBroken("the block did not reach the gap");
        }
    }
    // Taken before the drop; dropBlock() expects exactly three more.
    linesBefore_ = p->state().lines;
    frame();
}

void PlaySession::dealBlock(int type)
{
    PlayLayer* p = play();
    for (const auto& s : p->board().blockSprites()) {
        s->removeFromParent(true);
    }
    // Set before deal(), which is to bring out this type.
    p->state().block.type = type;
    p->deal();
}

void PlaySession::dropBlock()
{
    tap(Control::Fall);
    // Read with no frame in between: the tap itself must have landed the block and counted the
    // lines.
    if (play()->state().lines != linesBefore_ + kClearRows) {
        scenarioBroken("the drop did not clear three lines");
    }
}

void PlaySession::waitForFallStep()
{
    PlayLayer* p = play();
    const GameState& s = p->state();
    if (!s.hasBlock()) {
        scenarioBroken("no falling block");
    }
    const int y = s.block.cells[0].y;
    for (int i = 0; i < 120; ++i) {
        frame();
        if (!s.hasBlock() || s.block.cells[0].y != y) {
            break;
        }
    }
    // Falling lowers y by one. A landed block, a newly dealt one or 120 frames without movement
    // all fail here.
    if (!s.hasBlock() || s.block.cells[0].y != y - 1) {
        scenarioBroken("the block did not fall one step");
    }
}

Vec2 PlaySession::controlPoint(Control control) const
{
    PlayLayer* p = play();
    const bool pad = p->controls().joystickType() == 0;
    Sprite* button = nullptr;
    switch (control) {
    case Control::Left:
        button = pad ? p->controls().pad().left : p->controls().bar().left;
        break;
    case Control::Right:
        button = pad ? p->controls().pad().right : p->controls().bar().right;
        break;
    case Control::Fall:
        button = pad ? p->controls().pad().fall : p->controls().bar().fall;
        break;
    }
    if (!button) {
        scenarioBroken("a control is missing");
    }
    // The button's position is taken in the design node's space and converted to the world point
    // that the touch is sent to.
    return p->designNode->convertToWorldSpace(button->position());
}

void PlaySession::tap(Control control)
{
    auto& d = Director::instance();
    const Vec2 at = controlPoint(control);
    // Both phases use touch 0 at the same point, making a tap without a drag.
    d.handleTouchInPoints(Director::TouchPhase::Began, 0, at);
    d.handleTouchInPoints(Director::TouchPhase::Ended, 0, at);
}

} // namespace pilo::bench
