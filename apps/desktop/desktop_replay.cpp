// The desktop program's part in replays: every game is recorded, one is played back.
#include "autoplay_driver.h"
#include "common/desktop_settings.h"
#include "common/promotion/promotion_settings.h"
#include "common/screen_registry.h"
#include "desktop_app.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "host/host_lifecycle.h"
#include "host/key_input.h"
#include "playback_driver.h"
#include "replay/replay_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pilo::desktop {
namespace {

// A minute of ticks to get from the splash to the replayed game's first screen.
constexpr uint64_t kStartTicks = 60 * 60;
// This multiplies the number of ticks, not their length, so a fast replay goes through the same
// fixed steps as a normal one.
constexpr int kFastForward = 4;

} // namespace

// Reads the file --replay names and adapts the options to it; also true when no replay was asked
// for. It works by changing options_, so it has to run before the data folder or the window size
// is taken from there.
bool DesktopApp::loadReplay()
{
    if (options_.replay.empty()) {
        return true;
    }
    std::string error;
    replay_ = replay::readFile(options_.replay, error);
    if (!replay_) {
        std::fprintf(stderr, "pilo: %s: %s\n", options_.replay.c_str(), error.c_str());
        return false;
    }
    // Playback keeps the player's own folder out of it: settings, bests and replays.
    char folder[] = "/tmp/pilo-replay-XXXXXX";
    // The file is read first, so a bad one leaves no folder behind. mkdtemp writes the name it
    // chose over the X's, which is why folder is an array of its own and not a pointer to the
    // literal.
    if (!::mkdtemp(folder)) {
        std::fprintf(stderr, "pilo: no temporary folder to play the replay in\n");
        return false;
    }
    replayFolder_ = folder;
    options_.dataDir = replayFolder_;
    // With a name left here, endReplays would report that nothing was recorded and fail the run.
    options_.record.clear();
    // Nor does it ask the promotion service anything: the game owes nothing to it.
    options_.promotionServer.clear();
    setPromotionServerAddress("");
    if (!options_.windowSet) {
        // A window dragged smaller than any --window size plays in the smallest one;
        // touches are scaled to fit.
        options_.width = std::clamp(int(replay_->header.windowWidth), 64, 8192);
        // The limits are those of --window: a recorded height of 50 becomes 64, one of 10000
        // becomes 8192.
        options_.height = std::clamp(int(replay_->header.windowHeight), 64, 8192);
    }
    return true;
}

// Needs replay_ set, and the store opened on the folder loadReplay chose. Saving is what makes it
// work: KeyInput loads its settings from the store again at each key press.
void DesktopApp::useRecordedHandling()
{
    // Into the throwaway store, before any key is read: the recorded keys do what they did.
    auto& store = SettingsStore::instance();
    auto settings = DesktopSettings::load(store);
    replay::applyHandling(replay_->header, settings);
    settings.save(store);
}

// Sets up either playback or recording. With a replay it returns early, so --seed and --autoplay
// have no effect on a playback. The callbacks hold this and use session_ when they run, so both
// must still be there then.
void DesktopApp::startReplays()
{
    session_ = std::make_unique<replay::Session>(PILO_VERSION);
    registerScreen(ScreenId::Play, [this] { return session_->buildPlay(); });
    if (replay_) {
        session_->play(*replay_, this);
        playback_ = std::make_unique<PlaybackDriver>(replay_->header);
        return;
    }
    session_->record([this](replay::Replay&& r) { saveReplay(std::move(r)); });
    if (options_.seed >= 0) {
        session_->setNextSeed(uint64_t(options_.seed));
    }
    if (options_.autoplay) {
        autoplay_ = std::make_unique<AutoplayDriver>(
            options_.stage, [this](replay::Event::Op op) { session_->noteOp(op); });
    }
}

// One fixed step of the game; draw changes what the director is told about drawing, not how far
// the game moves. Playback, autoplay and key repeats come before renderFrame, so their input is in
// place when the step runs, and the playback is checked once it is over.
void DesktopApp::gameTick(bool draw)
{
    if (playback_) {
        playback_->tick();
    }
    session_->beforeTick();
    if (autoplay_) {
        autoplay_->tick();
    }
    // The player's own key repeat steps with the game, so a replay repeats alike.
    keys_.tick(float(FixedStep::kTick));
    Director::instance().setDrawsEveryFrame(drawFrames_ && draw);
    session_->setInsideTick(true);
    HostLifecycle::instance().renderFrame(float(FixedStep::kTick));
    session_->setInsideTick(false);
    ++ticks_;
    session_->afterTick();
    checkPlayback();
}

// How many ticks to run when so many are due: in a windowed replay 2 become 0 while paused and 8
// in fast forward, and pause wins over fast forward. Headless runs and normal play get the number
// back as it came.
int DesktopApp::replayTicks(int ticks)
{
    if (!replay_ || options_.headless) {
        return ticks;
    }
    if (replayPaused_) {
        return 0;
    }
    return fastForward_ ? ticks * kFastForward : ticks;
}

// True means the key is used up. While a replay is loaded that goes for releases and unknown keys
// too, though just presses change anything.
bool DesktopApp::replayKey(const std::string& name, bool down)
{
    if (!replay_) {
        return false;
    }
    if (down && (name == "p" || name == "space")) {
        replayPaused_ = !replayPaused_;
    } else if (down && name == "f") {
        fastForward_ = !fastForward_;
    } else if (down && name == "escape") {
        quit_ = true;
    }
    return true; // the game takes no keys from the viewer
}

void DesktopApp::checkPlayback()
{
    if (!replay_ || replayReported_) {
        return;
    }
    if (!session_->started() && ticks_ > kStartTicks) {
        std::fprintf(stderr, "pilo: %s: the recorded game could not be started\n",
                     options_.replay.c_str());
        replayReported_ = true;
        exitStatus_ = 1;
        quit_ = true;
        return;
    }
    if (!session_->done()) {
        return;
    }
    replayReported_ = true;
    if (const auto endedAt = session_->endedEarly(); endedAt && session_->matched()) {
        // The game is the recorded one up to its end; only the stored end is not.
        std::fprintf(stderr,
                     "pilo: %s: damaged replay (it ends at frame %u, after its game ended at "
                     "frame %u)\n",
                     options_.replay.c_str(), replay_->header.endTick, *endedAt);
        exitStatus_ = 2;
        quit_ = true;
        return;
    }
    std::printf("%s\n", session_->summaryLine().c_str());
    std::fflush(stdout);
    if (!session_->matched()) {
        std::fprintf(stderr,
                     "pilo: %s: the replay did not end in the state it recorded (digest "
                     "%016llx, recorded %016llx): the rules have changed since, or the file "
                     "was made by another program version (%s)\n",
                     options_.replay.c_str(), (unsigned long long)session_->finalDigest(),
                     (unsigned long long)replay_->header.digest,
                     replay_->header.programVersion.c_str());
        exitStatus_ = 1;
    }
    if (options_.headless) {
        quit_ = true;
    }
}

void DesktopApp::saveReplay(replay::Replay&& r)
{
    std::string error;
    if (!options_.record.empty() && !recordWritten_) {
        recordWritten_ = true;
        if (!replay::writeFile(options_.record, r, error)) {
            std::fprintf(stderr, "pilo: %s\n", error.c_str());
            exitStatus_ = 1;
        } else {
            PILO_LOGI("replay", "game recorded to %s", options_.record.c_str());
        }
        return;
    }
    const int keep = replay::replaysKept(SettingsStore::instance());
    const std::string folder = FileUtils::instance().writablePath() + "replays";
    const std::string path = replay::keepReplay(folder, r, keep, error);
    if (path.empty()) {
        PILO_LOGW("replay", "game not kept: %s", error.c_str());
    } else {
        PILO_LOGI("replay", "game kept as %s", path.c_str());
    }
}

void DesktopApp::endReplays()
{
    // Finished before the checks below, so that a recording handed over at this point counts as
    // written.
    if (session_) {
        session_->finish();
    }
    if (!options_.record.empty() && !recordWritten_) {
        std::fprintf(stderr, "pilo: no game was played, so nothing was recorded to %s\n",
                     options_.record.c_str());
        exitStatus_ = 1;
    }
    if (replay_ && !replayReported_) {
        std::fprintf(stderr, "pilo: %s: closed before the replay ended\n", options_.replay.c_str());
        if (options_.headless) {
            exitStatus_ = 1;
        }
    }
}

void DesktopApp::gameKey(const std::string& name, bool down)
{
    if (replay_) {
        return;
    }
    session_->noteKey(name, down);
    keys_.key(name, down);
}

void DesktopApp::touchPixels(int phase, int id, float x, float y)
{
    // The director's own conversion, so the recorded point is the one it would use.
    auto& d = Director::instance();
    const Size pts = d.winSize(), px = d.winSizeInPixels();
    const float sx = px.width > 0 ? pts.width / px.width : 1;
    const float sy = px.height > 0 ? pts.height / px.height : 1;
    // Pixels count from the top, points from the bottom. With 640x960 pixels for 320x480 points
    // both scales are 0.5, and pixel (100, 200) becomes (50, (960 - 200) * 0.5) = (50, 380). A
    // side of 0 pixels gets scale 1 instead of a division by zero.
    touchPoints(phase, id, {x * sx, (px.height - y) * sy});
}

void DesktopApp::touchPoints(int phase, int id, Vec2 point)
{
    if (replay_) {
        return;
    }
    session_->noteTouch(phase, id, point);
    touch(phase, id, point);
}

void DesktopApp::focusChanged(bool background)
{
    if (replay_) {
        return; // a replay plays on behind other windows
    }
    session_->noteFocus(background);
    focus(background);
}

// Neither noted nor held back by a replay, unlike gameKey; touch and focus below stand in the same
// relation to touchPoints and focusChanged.
void DesktopApp::key(const std::string& name, bool down)
{
    keys_.key(name, down);
}

void DesktopApp::touch(int phase, int id, Vec2 point)
{
    Director::instance().handleTouchInPoints(Director::TouchPhase(phase), id, point);
}

void DesktopApp::focus(bool background)
{
    if (background) {
        HostLifecycle::instance().enterBackground();
    } else {
        HostLifecycle::instance().enterForeground();
    }
}

} // namespace pilo::desktop
