/*
 * Turns a played game into a replay, and a replay back into a played game, by counting ticks from
 * the moment a play screen is built. buildPlay() decides whether that screen opens a new game or
 * carries a classic chain on, seeds the random source and sets the origin. Inputs noted while
 * recording are stamped with the elapsed count; beforeTick() hands them back at that count, and
 * afterTick() advances it, samples the state and looks for the end. Both directions rely on the
 * same counter, so the two calls must bracket each game tick.
 */
#include "replay/replay_session.h"

#include "common/desktop_settings.h"
#include "common/settings_keys.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources/settings_store.h"
#include "play/play_layer.h"
#include "replay/state_digest.h"

#include <algorithm>
#include <cstdio>

namespace pilo::replay {
namespace {

PlayLayer* gameOf(Scene* scene)
{
    return scene ? dynamic_cast<PlayLayer*>(scene->getChildByTag(PlayLayer::kSceneTag)) : nullptr;
}

// Classic ends at a game over (a level cleared leads on to the next one); a stage at
// either end.
bool gameFinished(const PlayLayer& g)
{
    const GameState& s = g.state();
    return s.playEnded && (s.actionMode || s.remainLines > 0);
}

} // namespace

Session::Session(std::string programVersion) : programVersion_(std::move(programVersion)) {}

Session::~Session() = default;

void Session::record(Saver saver)
{
    saver_ = std::move(saver);
}

// The sink is a plain pointer and is not owned, so it must outlive playback. With a null sink,
// keys, touches and focus changes are consumed without effect, while ops still reach the game.
void Session::play(Replay replay, InputSink* sink)
{
    playback_ = std::move(replay);
    sink_ = sink;
}

uint32_t Session::elapsed() const
{
    return origin_ ? uint32_t(ticks_ - *origin_) : 0;
}

Ref<Scene> Session::buildPlay()
{
    GameStatus* st = GameStatus::sharedInstance();
    // The chain goes on only when the shared start level is one above the level last seen: after
    // level 3, a start level of 4 continues the same replay, while a retry at 3 opens a new one.
    // finish() clears game_, so a recording that has been closed is not continued.
    const bool nextLevel = game_ && !st->actionMode && !game_->state().actionMode &&
                           st->startLevel == level_ + 1 && (recording() || playing());
    // Must come before startGame(), which replaces current_, the origin and the last digest that
    // the open recording still needs.
    if (!nextLevel && recording()) {
        finish();
    }
    std::optional<uint64_t> seed;
    if (!nextLevel) {
        if (playing()) {
            // A replay holds one game: a later screen that does not continue the chain gets no
            // seed, and game_ stays with the layer before it.
            if (!started()) {
                seed = playback_->header.seed;
            }
        } else if (saver_) {
            seed = nextSeed_ ? *nextSeed_ : uint64_t(random32()) << 32 | random32();
            nextSeed_.reset();
        }
        if (seed) {
            // Seeded before PlayLayer::scene(), so whatever the screen draws while it is built
            // already follows the seed. A next level is not reseeded.
            seedRandom32(*seed);
        }
    }
    // The shared state as the game finds it, before its screen sets it up.
    std::optional<Header> start;
    if (seed && !playing()) {
        start = startHeader(*seed);
    }
    Ref<Scene> scene = PlayLayer::scene();
    PlayLayer* game = gameOf(scene.get());
    if (!game) {
        return scene;
    }
    if (seed) {
        startGame(*game, std::move(start));
    } else if (nextLevel) {
        game_ = game;
        level_ = game->state().level;
    }
    return scene;
}

Header Session::startHeader(uint64_t seed) const
{
    const GameStatus* st = GameStatus::sharedInstance();
    Header h;
    h.programVersion = programVersion_;
    h.actionMode = st->actionMode;
    h.stage = uint8_t(std::clamp(st->stage, 1, 80));
    // Only the inside-tick bit is known here; afterTick() adds kEntryFade once it sees a
    // transition running.
    h.entry = insideTick_ ? kEntryInsideTick : 0;
    h.seed = seed;
    h.startLevel = st->startLevel;
    h.startScore = st->startScore;
    h.startLines = st->startLines;
    // A play scene starts its rules afresh; nothing of the game before it carries over.
    h.startBlockType = 0;
    h.startFlags = 0;
    h.joystickType =
        SettingsStore::instance().getIntegerForKey(keys::kJoystickType, 1) == 0 ? 0 : 1;
    h.forecastOn = st->forecastOn;
    h.gestureOn = st->gestureOn;
    recordHandling(DesktopSettings::load(SettingsStore::instance()), h);
    const Size win = Director::instance().winSize();
    h.windowWidth = win.width;
    h.windowHeight = win.height;
    return h;
}

void Session::startGame(PlayLayer& game, std::optional<Header> header)
{
    game_ = &game;
    // A screen built during a tick has that tick counted too: built at ticks_ 100, it stands at 1
    // once afterTick() has run.
    origin_ = ticks_;
    entryKnown_ = false;
    seenRunning_ = false;
    level_ = game.state().level;
    lastDigest_ = stateDigest(game);
    lastDigestTick_ = 0;
    // Playback passes no header, so current_ stays empty and recording() stays false.
    if (header) {
        current_ = Replay{std::move(*header), {}};
    }
}

void Session::push(Event e)
{
    if (!recording() || done_) {
        return;
    }
    // An input noted after 30 counted ticks is stamped 30, and beforeTick() applies it when its
    // own count is 30, ahead of the 31st tick.
    e.tick = elapsed();
    current_->events.push_back(e);
}

void Session::noteKey(const std::string& name, bool down)
{
    const int index = gameKeyIndex(name);
    if (index < 0) {
        return;
    }
    Event e;
    e.kind = down ? Event::Kind::KeyDown : Event::Kind::KeyUp;
    e.key = uint8_t(index);
    push(e);
}

void Session::noteTouch(int phase, int id, Vec2 point)
{
    Event e;
    e.kind = Event::Kind::Touch;
    e.phase = uint8_t(phase & 3);
    e.touchId = uint32_t(std::max(id, 0));
    e.x = point.x;
    e.y = point.y;
    push(e);
}

void Session::noteOp(Event::Op op)
{
    Event e;
    e.kind = Event::Kind::Op;
    e.op = op;
    push(e);
    if (PlayLayer* g = gameOf(Director::instance().runningScene())) {
        applyOp(*g, op);
    }
}

void Session::noteFocus(bool background)
{
    Event e;
    e.kind = background ? Event::Kind::Background : Event::Kind::Foreground;
    push(e);
}

void Session::applyOp(PlayLayer& game, Event::Op op)
{
    switch (op) {
    case Event::Op::Hold:
        game.hold();
        break;
    case Event::Op::Turn:
        game.turn();
        break;
    case Event::Op::MoveLeft:
        game.move(-1);
        break;
    case Event::Op::MoveRight:
        game.move(1);
        break;
    case Event::Op::HardDrop:
        game.hardDrop();
        break;
    }
}

void Session::beforeTick()
{
    if (!playing() || !started() || done_) {
        return;
    }
    const auto& events = playback_->events;
    const uint32_t now = elapsed();
    const Size win = Director::instance().winSize();
    // Touches are stored in the recorded window's points: x 240 of a 480 wide window becomes 360
    // in a 720 wide one.
    const float sx = win.width / playback_->header.windowWidth;
    const float sy = win.height / playback_->header.windowHeight;
    // Events sharing a tick go out together in recorded order. With == instead of <=, one event
    // whose tick had passed would block those behind it.
    while (next_ < events.size() && events[next_].tick <= now) {
        const Event& e = events[next_++];
        switch (e.kind) {
        case Event::Kind::KeyDown:
        case Event::Kind::KeyUp:
            if (sink_) {
                sink_->key(gameKeyNames()[e.key], e.kind == Event::Kind::KeyDown);
            }
            break;
        case Event::Kind::Touch:
            if (sink_) {
                sink_->touch(e.phase, int(e.touchId & 0x7fffffff), {e.x * sx, e.y * sy});
            }
            break;
        case Event::Kind::Op:
            if (PlayLayer* g = gameOf(Director::instance().runningScene())) {
                applyOp(*g, e.op);
            }
            break;
        case Event::Kind::Background:
        case Event::Kind::Foreground:
            if (sink_) {
                sink_->focus(e.kind == Event::Kind::Background);
            }
            break;
        }
    }
}

void Session::afterTick()
{
    ++ticks_;
    if (!origin_ || done_) {
        return;
    }
    // How the game came in shows only after it is built: a running transition sets the fade bit,
    // the game's scene already on stage leaves it unset, and until either is seen the question
    // stays open.
    if (!entryKnown_ && current_) {
        auto& d = Director::instance();
        if (d.isTransitionRunning()) {
            current_->header.entry |= kEntryFade;
            entryKnown_ = true;
        } else if (gameOf(d.runningScene()) == game_.get()) {
            entryKnown_ = true;
        }
    }
    // Sampled only while the layer runs, so once the game is left these fields still hold its last
    // state on stage, which finish() writes out.
    if (game_ && game_->isRunning()) {
        seenRunning_ = true;
        lastDigest_ = stateDigest(*game_);
        lastDigestTick_ = elapsed();
        const GameState& s = game_->state();
        score_ = s.score;
        lines_ = s.lines;
        level_ = s.level;
    }
    if (playing()) {
        const uint32_t end = playback_->header.endTick;
        if (elapsed() >= end) {
            done_ = true;
            matched_ = lastDigest_ == playback_->header.digest;
            return;
        }
        // Until the layer has first run, not running means it has yet to come on stage, not that
        // it was left.
        if (!seenRunning_) {
            return;
        }
        // A recording stops where its game ends or is left, so a game that gets there
        // first has no more to show: the file's end lies past anything it could reach.
        if (!game_ || !game_->isRunning() || gameFinished(*game_)) {
            done_ = true;
            endedAt_ = elapsed();
            matched_ = lastDigest_ == playback_->header.digest;
            return;
        }
        // Paused with no input left, nothing changes any more: the end is this state.
        if (next_ >= playback_->events.size() && Director::instance().isPaused()) {
            // Moves the counter so that elapsed() reports the file's end tick without playing the
            // idle ticks: origin 100 and end 500 give 600.
            ticks_ = *origin_ + end;
            done_ = true;
            matched_ = lastDigest_ == playback_->header.digest;
        }
        return;
    }
    if (!recording()) {
        return;
    }
    const bool left = seenRunning_ && (!game_ || !game_->isRunning());
    if (left || (game_ && game_->isRunning() && gameFinished(*game_))) {
        finish();
    }
}

void Session::finish()
{
    if (!recording()) {
        return;
    }
    // Taking the recording out makes recording() false, so a second finish() does nothing and the
    // session is ready for another game before the saver is called.
    Replay r = std::move(*current_);
    current_.reset();
    r.header.endTick = lastDigestTick_;
    r.header.digest = lastDigest_;
    r.header.score = score_;
    r.header.lines = lines_;
    r.header.level = level_;
    // With an end tick of 500, an event stamped 501 is dropped and one stamped 500 stays.
    while (!r.events.empty() && r.events.back().tick > r.header.endTick) {
        r.events.pop_back(); // after the last state seen: they changed nothing recorded
    }
    game_ = nullptr;
    origin_.reset();
    saver_(std::move(r));
}

std::string Session::summaryLine() const
{
    char line[160];
    const GameStatus* st = GameStatus::sharedInstance();
    const bool action = playback_ ? playback_->header.actionMode : st->actionMode;
    std::snprintf(line, sizeof line, "%s stage %d score %d lines %d level %d frames %u",
                  action ? "action" : "classic", action ? int(playback_->header.stage) : 0, score_,
                  lines_, level_, elapsed());
    return line;
}

} // namespace pilo::replay
