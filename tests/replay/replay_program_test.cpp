// The pilo program recording games and playing replays back, headless.
#include "common/desktop_settings.h"
#include "engine/resources/settings_store.h"
#include "replay/replay_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace pilo::replay {
namespace {
namespace fs = std::filesystem;

// A status of -1 stands for a run that could not be started or did not exit normally. The tests
// expect 0 for a playback that reached its recorded state, 1 for one that did not or when there
// was nothing to record, and 2 for a refused file.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program through the shell and waits for it to end. The shell splits `args` at spaces,
// which is how one string carries several options. If `timeout` stops the run the status is 124,
// which no test expects.
ProgramRun runPilo(const std::string& args, const fs::path& scratch)
{
    // popen hands back only one stream, so stderr goes to a file. Each run in the same scratch
    // folder overwrites it.
    const fs::path errFile = scratch / "stderr.txt";
    // A home of its own, so nothing of the user's can be touched.
    // A run that never ends fails the test instead of holding the suite.
    const std::string command = "HOME=" + (scratch / "home").string() +
                                " XDG_DATA_HOME= PILO_DATA_DIR= timeout 120 " PILO_PROGRAM
                                " --headless " +
                                args + " 2>" + errFile.string();
    ProgramRun r;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        return r;
    }
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) {
        // A line longer than the buffer arrives in pieces, and appending them joins it again.
        r.out += buf.data();
    }
    // Waits for the command to finish, so the stderr file is complete before it is read below.
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// The program's own lines on stderr, without the log's.
std::vector<std::string> programLines(const std::string& err)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < err.size()) {
        const size_t end = err.find('\n', start);
        std::string line = err.substr(start, end - start);
        // Searching backwards from position 0 can only match at the start of the line, so this is
        // a prefix test.
        if (line.rfind("pilo:", 0) == 0) {
            out.push_back(line);
        }
        // A last line without a newline gives npos. substr has then already taken the rest of the
        // text, and moving to the end stops the loop.
        start = end == std::string::npos ? err.size() : end + 1;
    }
    return out;
}

std::vector<uint8_t> bytesOf(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::vector<uint8_t>& b)
{
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a program is started on it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Gives each test a scratch folder named after the test and the process, with an empty home in it
// for the program. SetUp clears anything left there under the same name, and TearDown removes the
// folder again.
class ReplayProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = fs::temp_directory_path() /
                  (std::string("pilo-replay-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch / "home");
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path golden(const std::string& name) const
    {
        return fs::path(PILO_GOLDEN_DIR) / (name + ".pilorep");
    }
    // Only the home is looked at. The stderr file lies beside it in the scratch folder and does
    // not count as something the program left behind.
    bool homeIsEmpty() const { return fs::is_empty(scratch / "home"); }
    fs::path scratch;
};

TEST_F(ReplayProgram, GoldenReplaysPlayBackToTheirStateAtEveryDisplayRate)
{
    // The patterns pin down how each game went, not only that it ran: the classic game reaches
    // level 3 or higher, the won stage clears exactly 10 lines and the lost one fewer than 10.
    const struct {
        const char* name;
        const char* line; // what the game came to
    } cases[] = {
        {"classic", R"(classic stage 0 score \d+ lines \d+ level ([3-9]|\d\d+) frames \d+)"},
        {"won_stage", R"(action stage 1 score \d+ lines 10 level 1 frames \d+)"},
        {"lost_stage", R"(action stage 1 score \d+ lines [0-9] level 1 frames \d+)"},
    };
    for (const auto& c : cases) {
        std::string first;
        for (int hz : {30, 60, 144}) {
            const ProgramRun r = runPilo("--replay " + golden(c.name).string() +
                                             " --display-rate " + std::to_string(hz),
                                         scratch);
            EXPECT_EQ(r.status, 0) << c.name << " at " << hz << " Hz: " << r.err;
            // The whole output has to match, so the result line must be the only thing on stdout.
            EXPECT_TRUE(std::regex_match(r.out, std::regex(std::string(c.line) + "\n")))
                << c.name << " at " << hz << " Hz: " << r.out;
            // The run at 30 Hz sets the reference, and those at 60 and 144 Hz must print the same
            // text, score and frame count included.
            if (first.empty()) {
                first = r.out;
            }
            EXPECT_EQ(r.out, first) << c.name << " at " << hz << " Hz";
        }
    }
    EXPECT_TRUE(homeIsEmpty());
}

TEST_F(ReplayProgram, PacedByTheRealClockAReplayPlaysBackTheSame)
{
    // Frames of whatever length the machine gives, as in a window (about 25 s).
    const ProgramRun r = runPilo("--realtime --replay " + golden("won_stage").string(), scratch);
    // The exit status carries the comparison with the recorded state. The text only shows that it
    // was stage 1 that was played.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("action stage 1 score"), std::string::npos) << r.out;
}

TEST_F(ReplayProgram, AGamePlayedAtOneRatePlaysBackTheSameAtAnother)
{
    // The lost stage's script with its waits stretched to 144 Hz frames, so its keys and
    // swipes fall between other ticks than at 60 Hz.
    std::ifstream in(PILO_GOLDEN_DIR "/lost_stage.txt");
    std::ofstream script(scratch / "at144.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("wait ", 0) == 0) {
            // 144 frames take as long as 60 did, a factor of 12/5, and one more frame shifts the
            // input further: a wait of 100 becomes 241. Multiplying before dividing keeps the
            // whole-number result close.
            line = "wait " + std::to_string(std::stoi(line.substr(5)) * 12 / 5 + 1);
        }
        script << line << "\n";
    }
    // The script must be closed, and so fully written, before the program opens it.
    script.close();
    const fs::path file = scratch / "at144.pilorep";
    const ProgramRun rec =
        runPilo("--display-rate 144 --data-dir " + (scratch / "data").string() + " --script " +
                    (scratch / "at144.txt").string() + " --frames 20000 --record " + file.string(),
                scratch);
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::string error;
    const auto recorded = readFile(file.string(), error);
    ASSERT_TRUE(recorded) << error;
    EXPECT_GT(recorded->events.size(), 20u); // keys and swipes, not an empty game
    for (int hz : {30, 60, 144}) {
        const ProgramRun r =
            runPilo("--replay " + file.string() + " --display-rate " + std::to_string(hz), scratch);
        EXPECT_EQ(r.status, 0) << hz << " Hz: " << r.err;
        // The recorded end tick must be the frame count printed at every rate, so the count
        // follows the game's ticks and not the frames displayed.
        EXPECT_NE(r.out.find("frames " + std::to_string(recorded->header.endTick)),
                  std::string::npos)
            << r.out;
    }
}

TEST_F(ReplayProgram, EveryGameIsKeptInTheReplaysFolderAndPlaysBack)
{
    const fs::path data = scratch / "data";
    // No recording option is given: the program is expected to keep these games in the data folder
    // by itself.
    const ProgramRun rec =
        runPilo("--autoplay --stage 1 --seed 1 --frames 2000 --data-dir " + data.string(), scratch);
    ASSERT_EQ(rec.status, 0) << rec.err;
    ASSERT_TRUE(fs::is_directory(data / "replays"));
    std::vector<fs::path> kept(fs::directory_iterator(data / "replays"), {});
    // The autoplayer wins, then retries; the second game is cut off by the last frame.
    ASSERT_EQ(kept.size(), 2u);
    // A directory is listed in no fixed order. Sorted by name, the won game is expected first,
    // with "best" in its name.
    std::sort(kept.begin(), kept.end());
    EXPECT_NE(kept[0].filename().string().find("-stage01-best.pilorep"), std::string::npos)
        << kept[0];
    for (const fs::path& p : kept) {
        const ProgramRun r = runPilo("--replay " + p.string(), scratch);
        EXPECT_EQ(r.status, 0) << p << ": " << r.err;
        EXPECT_NE(r.out.find("action stage 1 "), std::string::npos) << r.out;
    }
}

TEST_F(ReplayProgram, AGamePausedResumedAndQuitIsKeptUpToWhereItWasLeft)
{
    std::ofstream script(scratch / "pause.txt");
    script << "wait 300\ntap 160 280\nwait 400\n";
    // Holds long enough to repeat are mixed with single key presses, so the replay has different
    // kinds of input on both sides of the pause.
    for (int i = 0; i < 4; ++i) {
        script << "keydown left\nwait 25\nkeyup left\nkey up\nkey c\nwait 10\n"
                  "keydown down\nwait 30\nkeyup down\nkey space\nwait 20\n";
    }
    // Pauses with one key and carries on with the other 200 frames later, so the time spent paused
    // has to play back as well.
    script << "key p\nwait 200\nkey escape\nwait 50\n";
    for (int i = 0; i < 3; ++i) {
        script << "tap 60 60\nwait 30\nkey space\nwait 20\n";
    }
    // Pause, then the pause panel's quit button: back to the menu.
    script << "key escape\nwait 30\ntap 160 180\nwait 200\n";
    script.close();
    const fs::path data = scratch / "data";
    // The script's waits add up to 1670 frames, so the run goes on well after the game was left.
    // Exactly one file shows that the time back in the menu adds no game.
    const ProgramRun rec = runPilo("--frames 4000 --data-dir " + data.string() + " --script " +
                                       (scratch / "pause.txt").string(),
                                   scratch);
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::vector<fs::path> kept(fs::directory_iterator(data / "replays"), {});
    ASSERT_EQ(kept.size(), 1u);
    std::string error;
    const auto replay = readFile(kept[0].string(), error);
    ASSERT_TRUE(replay) << error;
    // Only key-down events count, so a key that was merely released does not pass.
    const auto has = [&](const char* key) {
        const int index = gameKeyIndex(key);
        return std::any_of(replay->events.begin(), replay->events.end(), [&](const Event& e) {
            return e.kind == Event::Kind::KeyDown && e.key == index;
        });
    };
    EXPECT_TRUE(has("p") && has("escape") && has("c"));
    for (int hz : {30, 144}) {
        const ProgramRun r = runPilo(
            "--replay " + kept[0].string() + " --display-rate " + std::to_string(hz), scratch);
        EXPECT_EQ(r.status, 0) << hz << " Hz: " << r.err;
    }
}

// Records the first game of `script` played with `settings` in a fresh folder.
std::optional<Replay> recordWith(const DesktopSettings& settings, const std::string& script,
                                 const fs::path& scratch, const fs::path& file)
{
    const fs::path data = scratch / "data";
    fs::create_directories(data);
    // The settings are written by this process and read by the program it starts. The store is
    // shared by the whole test process, so its path is set anew for each call.
    auto& store = SettingsStore::instance();
    store.setPath((data / "settings.sqlite").string());
    settings.save(store);
    // Closing comes before the run, so that the program opens a settings file nobody else still
    // holds.
    store.close();
    std::ofstream(scratch / "script.txt") << script;
    const ProgramRun rec =
        runPilo("--frames 3000 --data-dir " + data.string() + " --script " +
                    (scratch / "script.txt").string() + " --record " + file.string(),
                scratch);
    // ASSERT macros return without a value and cannot be used in a function that returns one.
    // Failures are noted here, and the caller has to check the result before using it.
    EXPECT_EQ(rec.status, 0) << rec.err;
    std::string error;
    auto replay = readFile(file.string(), error);
    EXPECT_TRUE(replay) << error;
    return replay;
}

bool pressed(const Replay& replay, const char* key)
{
    const int index = gameKeyIndex(key);
    // A name that is no game key gives -1, and the answer is then false without looking at the
    // events.
    return index >= 0 &&
           std::any_of(replay.events.begin(), replay.events.end(), [&](const Event& e) {
               return e.kind == Event::Kind::KeyDown && e.key == index;
           });
}

TEST_F(ReplayProgram, TheKeysAndHandlingOfTheRecordedGameAreTheOnesPlayedBack)
{
    DesktopSettings mine;
    // The values are unlike the defaults, so a playback that ignored the recorded ones would end
    // elsewhere, as the last part of this test checks.
    mine.bind(KeyAction::HardDrop, "k");
    mine.repeatDelayMs = 400;
    mine.repeatIntervalMs = 60;
    mine.softDropMs = 40;
    std::string script = "wait 300\ntap 160 280\nwait 400\n";
    // The sideways keys are held for 28 and 32 frames. At 60 frames a second 28 frames are about
    // 467 ms, past the 400 ms delay, so the recorded repeat settings take effect.
    for (int i = 0; i < 12; ++i) {
        script +=
            i % 2 ? "keydown left\nwait 32\nkeyup left\n" : "keydown right\nwait 28\nkeyup right\n";
        script += "keydown down\nwait 20\nkeyup down\nkey k\nwait 20\n";
    }
    const fs::path file = scratch / "mine.pilorep";
    const auto replay = recordWith(mine, script, scratch, file);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->header.keys, mine.keys);
    EXPECT_EQ(replay->header.repeatDelayMs, 400);
    EXPECT_EQ(replay->header.repeatIntervalMs, 60);
    EXPECT_EQ(replay->header.softDropMs, 40);
    EXPECT_TRUE(pressed(*replay, "k"));
    // Some score or cleared lines prove that the keys really played, and that an empty game is not
    // what gets compared.
    EXPECT_GT(replay->header.lines + replay->header.score, 0);
    const ProgramRun r = runPilo("--replay " + file.string(), scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames " + std::to_string(replay->header.endTick)), std::string::npos)
        << r.out;

    // With the defaults instead, k drops nothing and the held keys repeat otherwise.
    Replay defaults = *replay;
    // Puts the handling of a default header into `mine` and from there into the copied replay.
    // `mine` loses its own keys here, so the comparisons with it have to come earlier. Events and
    // stored state stay as recorded, so only the handling can make the playback end elsewhere.
    applyHandling(Header{}, mine);
    recordHandling(mine, defaults.header);
    std::string error;
    ASSERT_TRUE(writeFile((scratch / "defaults.pilorep").string(), defaults, error)) << error;
    const ProgramRun d = runPilo("--replay " + (scratch / "defaults.pilorep").string(), scratch);
    EXPECT_EQ(d.status, 1) << d.err;
}

TEST_F(ReplayProgram, AGameWithTheTouchButtonsHiddenPlaysBackWithThemHidden)
{
    DesktopSettings mine;
    mine.hideTouchButtons = true;
    // Taps where the left and drop buttons would be, and a key drop now and then.
    std::string script = "wait 300\ntap 160 280\nwait 400\n";
    for (int i = 0; i < 10; ++i) {
        script += "tap 40 78\nwait 10\ntap 280 78\nwait 30\nkey space\nwait 20\n";
    }
    const fs::path file = scratch / "hidden.pilorep";
    const auto replay = recordWith(mine, script, scratch, file);
    ASSERT_TRUE(replay);
    EXPECT_TRUE(replay->header.touchButtonsHidden);
    EXPECT_EQ(runPilo("--replay " + file.string(), scratch).status, 0);

    // Shown, the same taps move and drop the blocks: another game.
    Replay shown = *replay;
    // Only this flag changes, while the taps and the stored state stay. The status of 1 below
    // shows that playback follows the flag in the file.
    shown.header.touchButtonsHidden = false;
    std::string error;
    ASSERT_TRUE(writeFile((scratch / "shown.pilorep").string(), shown, error)) << error;
    EXPECT_EQ(runPilo("--replay " + (scratch / "shown.pilorep").string(), scratch).status, 1);
}

TEST_F(ReplayProgram, AGamePadGamePlaysBack)
{
    std::string script = "wait 260\nkey pad_a\nwait 200\n";
    for (int i = 0; i < 12; ++i) {
        script += i % 2 ? "keydown pad_left\nwait 30\nkeyup pad_left\n"
                        : "keydown pad_right\nwait 24\nkeyup pad_right\n";
        // The button changes in threes and the direction in twos, so over 12 rounds both buttons
        // meet both directions.
        script += i % 3 ? "key pad_b\n" : "key pad_x\n";
        script += "keydown pad_down\nwait 15\nkeyup pad_down\nkey pad_a\nwait 20\n";
    }
    script += "key pad_start\nwait 30\nkey pad_start\nwait 60\n";
    const fs::path file = scratch / "pad.pilorep";
    const auto replay = recordWith(DesktopSettings{}, script, scratch, file);
    ASSERT_TRUE(replay);
    // Each button is looked up by its own name, so the recording has to keep pad buttons as
    // themselves and not as the keyboard keys with the same action.
    for (const char* key :
         {"pad_a", "pad_b", "pad_x", "pad_left", "pad_right", "pad_down", "pad_start"}) {
        EXPECT_TRUE(pressed(*replay, key)) << key;
    }
    EXPECT_GT(replay->header.lines + replay->header.score, 0);
    const ProgramRun r = runPilo("--replay " + file.string(), scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames " + std::to_string(replay->header.endTick)), std::string::npos)
        << r.out;
}

TEST_F(ReplayProgram, TheNextStageFromAResultPanelIsRecordedToo)
{
    // The autoplayer wins stage 1; taps on the result panel's next button take stage 2.
    std::ofstream script(scratch / "next.txt");
    script << "wait 1500\n";
    // The tap is repeated every 10 frames because the panel's moment depends on the game. The taps
    // end around frame 1800, which leaves about 500 of the 2300 frames for stage 2.
    for (int i = 0; i < 30; ++i) {
        script << "tap 212 103\nwait 10\n";
    }
    script.close();
    const fs::path data = scratch / "data";
    const ProgramRun rec =
        runPilo("--autoplay --stage 1 --seed 1 --frames 2300 --data-dir " + data.string() +
                    " --script " + (scratch / "next.txt").string(),
                scratch);
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::vector<fs::path> kept(fs::directory_iterator(data / "replays"), {});
    // Picks the file by its stage number, since the folder also holds the first game and is listed
    // in no fixed order.
    const auto second = std::find_if(kept.begin(), kept.end(), [](const fs::path& p) {
        return p.filename().string().find("-stage02") != std::string::npos;
    });
    ASSERT_NE(second, kept.end());
    const ProgramRun r = runPilo("--replay " + second->string(), scratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("action stage 2 "), std::string::npos) << r.out;
}

TEST_F(ReplayProgram, ARetryDuringTheOpeningLeavesTheOldGameUnstarted)
{
    // Paused while "ready, go" runs, then retried: the old screen's opening must not
    // start the old game during the fade, behind the new one.
    for (int wait : {230, 260}) {
        const fs::path data = scratch / ("data" + std::to_string(wait));
        std::ofstream(scratch / "retry.txt")
            << "wait 300\ntap 160 280\nwait " << wait
            << "\nkey p\nwait 5\ntap 160 240\nwait 400\nkey space\nwait 60\nkey c\nwait 100\n";
        const ProgramRun rec = runPilo("--frames 1400 --data-dir " + data.string() + " --script " +
                                           (scratch / "retry.txt").string(),
                                       scratch);
        ASSERT_EQ(rec.status, 0) << rec.err;
        std::vector<fs::path> kept(fs::directory_iterator(data / "replays"), {});
        // Both recordings must exist and play back to their stored state, so a game disturbed
        // during the fade would show up here.
        ASSERT_EQ(kept.size(), 2u) << wait;
        for (const fs::path& p : kept) {
            const ProgramRun r = runPilo("--replay " + p.string(), scratch);
            EXPECT_EQ(r.status, 0) << wait << " " << p.filename() << ": " << r.err;
        }
    }
}

TEST_F(ReplayProgram, RecordingWithoutAGameSaysSo)
{
    const fs::path file = scratch / "none.pilorep";
    // Thirty frames without a script or a stage never leave time for a game, so asking for a
    // recording must fail and leave no file behind.
    const ProgramRun r = runPilo("--frames 30 --data-dir " + (scratch / "data").string() +
                                     " --record " + file.string(),
                                 scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing was recorded"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ReplayProgram, ADamagedOrUnknownFileIsRefusedInOneLineTouchingNothing)
{
    const std::vector<uint8_t> good = bytesOf(golden("won_stage"));
    auto damaged = good;
    // One changed bit in the middle is enough for the checksum to fail.
    damaged[good.size() / 2] ^= 0x01;
    auto future = good;
    // The checksum is not renewed, and still the message must name the version, as that is looked
    // at first.
    future[4] = 9;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"damaged", damaged, "damaged replay"},
        {"future", future, "version 9 is not known"},
        {"empty", {}, "not a replay"},
    };
    for (const auto& c : cases) {
        const fs::path file = scratch / (std::string(c.name) + ".pilorep");
        writeBytes(file, c.bytes);
        const ProgramRun r = runPilo("--replay " + file.string(), scratch);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_TRUE(r.out.empty()) << c.name << ": " << r.out;
        const auto lines = programLines(r.err);
        // Stderr has to be the one program line and nothing else, log lines included. The check
        // for an empty list keeps lines[0] from being read when there is none, as the count is
        // only asserted afterwards.
        EXPECT_EQ(r.err, lines.empty() ? "" : lines[0] + "\n") << c.name;
        ASSERT_EQ(lines.size(), 1u) << c.name << ": " << r.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        // The refused file itself must not have been altered either.
        EXPECT_EQ(bytesOf(file), c.bytes) << c.name;
    }
    EXPECT_TRUE(homeIsEmpty());
}

TEST_F(ReplayProgram, AReplayThatEndsElsewhereFailsWithAClearMessage)
{
    std::string error;
    auto replay = readFile(golden("won_stage").string(), error);
    ASSERT_TRUE(replay) << error;
    // writeFile gives each changed replay a fresh checksum, so the file is accepted and played. It
    // then has to fail on the final state with status 1, not be refused with 2.
    const struct {
        const char* name;
        void (*change)(Replay&);
    } cases[] = {
        {"stored state", [](Replay& r) { r.header.digest ^= 1; }},
        {"other blocks", [](Replay& r) { r.header.seed += 1; }},
        {"a move lost",
         [](Replay& r) { r.events.erase(r.events.begin() + long(r.events.size() / 2)); }},
    };
    for (const auto& c : cases) {
        Replay changed = *replay;
        c.change(changed);
        const fs::path file = scratch / "changed.pilorep";
        ASSERT_TRUE(writeFile(file.string(), changed, error)) << error;
        const ProgramRun r = runPilo("--replay " + file.string(), scratch);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find("did not end in the state it recorded"), std::string::npos)
            << c.name << ": " << r.err;
    }
}

TEST_F(ReplayProgram, AnEndPastWhereTheGameEndsIsRefused)
{
    std::string error;
    auto replay = readFile(golden("won_stage").string(), error);
    ASSERT_TRUE(replay) << error;
    // The largest tick there is, over two years at 60 ticks a second. The program has to notice
    // that the game is over long before, and not run on until the time limit.
    replay->header.endTick = UINT32_MAX;
    const fs::path file = scratch / "endless.pilorep";
    ASSERT_TRUE(writeFile(file.string(), *replay, error)) << error;
    const ProgramRun r = runPilo("--replay " + file.string(), scratch);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Log lines are allowed here, and only the program's own lines are counted.
    const auto lines = programLines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("damaged replay"), std::string::npos) << lines[0];
}

TEST_F(ReplayProgram, AGameLeftPausedPlaysBackToItsEndAtOnce)
{
    // Paused, and the program closed much later: nothing changes in between.
    const fs::path data = scratch / "data";
    // The waits come to 730 of the 800 frames, and nothing follows the pause, so the recording
    // ends with the game still paused.
    std::ofstream(scratch / "pause.txt") << "wait 300\ntap 160 280\nwait 400\nkey p\nwait 30\n";
    const fs::path file = scratch / "paused.pilorep";
    const ProgramRun rec =
        runPilo("--frames 800 --data-dir " + data.string() + " --script " +
                    (scratch / "pause.txt").string() + " --record " + file.string(),
                scratch);
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::string error;
    auto replay = readFile(file.string(), error);
    ASSERT_TRUE(replay) << error;
    // Fits in 32 bits without a sign, but not with one. To finish inside the 120-second limit of
    // runPilo, the program cannot step through the paused ticks one at a time at any ordinary
    // speed.
    replay->header.endTick = 4'000'000'000u;
    ASSERT_TRUE(writeFile(file.string(), *replay, error)) << error;
    const ProgramRun r = runPilo("--replay " + file.string(), scratch);
    // Only the end tick was changed, so status 0 also shows that the stored state does not depend
    // on how long the pause lasted.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames 4000000000"), std::string::npos) << r.out;
}

} // namespace
} // namespace pilo::replay
