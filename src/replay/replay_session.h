#pragma once

#include "engine/geometry.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "replay/replay_file.h"

#include <functional>
#include <optional>
#include <string>

namespace pilo {
class PlayLayer;
}

namespace pilo::replay {

// Where a replay's keys, touches and focus changes go: the program's own input path.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void key(const std::string& name, bool down) = 0;
    virtual void touch(int phase, int id, Vec2 point) = 0; // window points
    virtual void focus(bool background) = 0;
};

// Records the games a program plays, or plays one replay back, one game tick at a
// time. The program registers buildPlay() as the play screen's builder and calls
// beforeTick()/afterTick() around every tick; inputs go through note*().
//
// A game starts when a play screen is built outside a running classic game: the
// random source is seeded then (with a seed drawn from it when recording, the
// file's when playing back), so everything the rules draw follows from the seed.
class Session {
public:
    using Saver = std::function<void(Replay&&)>;

    explicit Session(std::string programVersion);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Recording: each finished game goes to the saver.
    void record(Saver saver);
    // The next game recorded draws its blocks from this seed rather than a fresh one.
    void setNextSeed(uint64_t seed) { nextSeed_ = seed; }
    // Playback of one replay; inputs to the game come only from it.
    void play(Replay replay, InputSink* sink);

    Ref<Scene> buildPlay();
    void setInsideTick(bool inside) { insideTick_ = inside; }
    void beforeTick();
    void afterTick();

    void noteKey(const std::string& name, bool down);
    void noteTouch(int phase, int id, Vec2 point);
    void noteOp(Event::Op op); // also applies it to the running game
    void noteFocus(bool background);
    // The open recording, ended where it stands (the program is closing).
    void finish();

    static void applyOp(PlayLayer& game, Event::Op op);

    // --- playback
    bool playing() const { return playback_.has_value(); }
    bool started() const { return origin_.has_value(); }
    bool done() const { return done_; }
    bool matched() const { return matched_; }
    // The tick at which the played game ended or was left before the file's end tick.
    std::optional<uint32_t> endedEarly() const { return endedAt_; }
    const Header& header() const { return playback_->header; }
    uint64_t finalDigest() const { return lastDigest_; }
    // "classic stage - score 123 lines 4 level 2 frames 5000"
    std::string summaryLine() const;
    uint32_t elapsed() const;

private:
    bool recording() const { return bool(saver_) && current_.has_value(); }
    Header startHeader(uint64_t seed) const;
    void startGame(PlayLayer& game, std::optional<Header> header);
    void push(Event e);

    std::string programVersion_;
    Saver saver_;
    std::optional<Replay> current_;  // the recording in progress
    std::optional<Replay> playback_; // the replay being played back
    InputSink* sink_ = nullptr;
    size_t next_ = 0;     // next playback event
    Ref<PlayLayer> game_; // the game of the chain now
    std::optional<uint64_t> origin_;
    std::optional<uint64_t> nextSeed_;
    uint64_t ticks_ = 0;
    bool insideTick_ = false;
    bool entryKnown_ = false;
    bool seenRunning_ = false;
    uint64_t lastDigest_ = 0;
    uint32_t lastDigestTick_ = 0;
    int score_ = 0, lines_ = 0, level_ = 1;
    bool done_ = false;
    bool matched_ = false;
    std::optional<uint32_t> endedAt_;
};

} // namespace pilo::replay
