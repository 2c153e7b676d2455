/*
 * Tests the settings store, which keeps integers and booleans by key in an SQLite file. Values set
 * are readable at once but reach the file only with a flush, and closing drops what was not
 * flushed. The tests reopen stores to see what was really written, kill a writing process in
 * mid-work, and start from damaged, foreign, empty and unreachable files. A file that cannot be
 * used has to be moved aside unchanged and replaced, and where no file can be made the settings
 * live in memory.
 */
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "resource_test_support.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pilo {
namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so the paths are sorted to give a stable result.
std::vector<std::string> brokenFiles(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().starts_with("settings.sqlite.broken-")) {
            found.push_back(e.path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(SettingsStore, ValuesSurviveAReopen)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    {
        // The inner scope ends this store before the next one opens the file, so the values below
        // can come only from disk.
        SettingsStore store(path);
        // A key that was never set gives 0 or false unless the caller passes a default.
        EXPECT_EQ(store.getIntegerForKey("USER_DEF_PLAY_TIMES"), 0);
        EXPECT_EQ(store.getIntegerForKey("JoystickType", 1), 1);
        EXPECT_FALSE(store.getBoolForKey("isDownloadComplete"));
        store.setIntegerForKey("USER_DEF_PLAY_TIMES", 3);
        // The smallest int, written as a subtraction because 2147483648 does not fit in an int
        // literal.
        store.setIntegerForKey("BestScore", -2147483647 - 1);
        store.setIntegerForKey("stage_07_grade", 2);
        store.setBoolForKey("isDownloadComplete", true);
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(store.isPersistent());
    }
    SettingsStore store(path);
    EXPECT_EQ(store.getIntegerForKey("USER_DEF_PLAY_TIMES"), 3);
    EXPECT_EQ(store.getIntegerForKey("BestScore"), -2147483647 - 1);
    EXPECT_EQ(store.getIntegerForKey("stage_07_grade", -1), 2);
    EXPECT_TRUE(store.getBoolForKey("isDownloadComplete"));
    // Keys are case-sensitive.
    EXPECT_EQ(store.getIntegerForKey("bestscore", 5), 5);
    EXPECT_EQ(store.getIntegerForKey("STAGE_07_GRADE"), 0);
}

TEST(SettingsStore, OnlyFlushedWritesReachTheFile)
{
    test::TempDir dir;
    SettingsStore store(dir.file("settings.sqlite"));
    store.setIntegerForKey("kept", 1);
    ASSERT_TRUE(store.flush());
    // The count a browser host syncs its storage by moves with written flushes only.
    EXPECT_EQ(store.commitCount(), 1u);
    // Nothing changed since the last flush, so this one succeeds without adding to the count.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.commitCount(), 1u);
    store.setIntegerForKey("kept", 2);
    store.setIntegerForKey("lost", 7);
    EXPECT_EQ(store.getIntegerForKey("lost"), 7); // visible before the flush
    // Closing throws away the two unflushed writes. The getters after it show the file's state:
    // kept is back to 1 and lost does not exist.
    store.close();
    EXPECT_EQ(store.getIntegerForKey("kept"), 1);
    EXPECT_EQ(store.getIntegerForKey("lost", -1), -1);

    store.setIntegerForKey("kept", 3);
    store.setBoolForKey("flag", true);
    ASSERT_TRUE(store.flush());
    // Two settings written by one flush count as one commit, and closing in between did not reset
    // the count.
    EXPECT_EQ(store.commitCount(), 2u);
    store.close();
    EXPECT_EQ(store.getIntegerForKey("kept"), 3);
    EXPECT_TRUE(store.getBoolForKey("flag"));
}

TEST(SettingsStore, DefaultFileIsInTheWritableFolder)
{
    test::TempDir dir;
    // A guard object, so the global path is reset even when an assertion leaves the test early.
    // The store is declared after it and therefore destroyed before it.
    struct WritablePath {
        explicit WritablePath(const std::string& p) { FileUtils::instance().setWritablePath(p); }
        ~WritablePath() { FileUtils::instance().setWritablePath(""); }
    } writable(dir.path());
    SettingsStore store;
    store.setIntegerForKey("k", 4);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(fs::exists(dir.file("settings.sqlite")));
    EXPECT_EQ(store.path(), dir.file("settings.sqlite"));
    store.close();
}

// A killed writer leaves every key at the value of one whole flush.
TEST(SettingsStore, KillDuringFlushesLeavesOldOrNewValues)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back("stage_" + std::to_string(i) + "_best");
    }
    // The fixed seed repeats the same delays on each run, though where the kill lands still
    // depends on scheduling.
    std::mt19937 random(12345);
    int committed = 0;
    for (int round = 0; round < 6; ++round) {
        // The pipe lets the child report its first finished flush; without that the kill could
        // come before anything was written.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child only ever leaves by a signal or _exit, so it does not run on into the rest of
        // the test. The alarm ends it after 20 seconds should the parent fail to kill it.
        if (child == 0) {
            ::close(ready[0]);
            ::alarm(20);
            SettingsStore writer(path);
            // Starts one above the value the last round left, so any finished flush of this round
            // is recognisable as larger.
            for (int value = committed + 1;; ++value) {
                // All 40 keys and the odd flag get the same generation before the flush, so a mix
                // of two generations would reveal a torn write.
                for (const auto& k : keys) {
                    writer.setIntegerForKey(k, value);
                }
                writer.setBoolForKey("odd", value % 2 == 1);
                if (!writer.flush()) {
                    ::_exit(3);
                }
                // One byte after the first flush is enough; the loop then goes on writing until it
                // is killed.
                if (value == committed + 1) {
                    (void)!::write(ready[1], "x", 1);
                }
            }
        }
        ::close(ready[1]);
        char c = 0;
        // Waits for the first flush. The parent has closed its own write end, so if the child dies
        // early the read returns 0 and the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(useconds_t(random() % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The wait before this makes sure the writer is gone before the file is reopened. A child
        // that left through _exit(3) after a failed flush is caught here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;

        test::LogCapture log;
        SettingsStore reader(path);
        // The first key tells which flush survived, and all others must agree with it. It exceeds
        // the previous round's value because at least one flush finished before the kill.
        const int value = reader.getIntegerForKey(keys[0]);
        EXPECT_GT(value, committed);
        for (const auto& k : keys) {
            EXPECT_EQ(reader.getIntegerForKey(k), value) << k << " in round " << round;
        }
        // The flag is written after the keys, so its parity checks the far end of the same flush.
        EXPECT_EQ(reader.getBoolForKey("odd"), value % 2 == 1);
        // Recovering from a kill is ordinary work: it must neither log anything nor move the file
        // aside.
        EXPECT_TRUE(log.lines().empty()) << log.dump();
        EXPECT_TRUE(brokenFiles(dir.path()).empty());
        // The next round continues on the same file from whatever value survived.
        committed = value;
    }
}

// The store is closed before the bytes are read, so they are those of a finished file. Long keys
// make it span several pages with few entries.
std::vector<uint8_t> makeStoreFile(const std::string& path, int keys)
{
    {
        SettingsStore store(path);
        for (int i = 0; i < keys; ++i) {
            store.setIntegerForKey("a fairly long key to fill pages " + std::to_string(i), i);
        }
        EXPECT_TRUE(store.flush());
    }
    return test::readBytes(path);
}

TEST(SettingsStore, UnreadableStoreIsKeptAsideAndReplaced)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"text file",
         [](const std::string& p) {
             // 300 lines of 29 characters, 8700 bytes of plain text.
             std::string text;
             for (int i = 0; i < 300; ++i) {
                 text += "this is not a settings store\n";
             }
             test::writeText(p, text);
         },
         "not a database"},
        {"damaged page",
         [](const std::string& p) {
             auto bytes = makeStoreFile(p, 400);
             ASSERT_GT(bytes.size(), 8192u);
             // Overwrites bytes 4104 to 8191 and leaves the first 4096 alone, so the file still
             // looks like a database at its start and the damage lies further in.
             for (size_t i = 4096 + 8; i < 8192; ++i) {
                 bytes[i] = uint8_t(i * 31);
             }
             test::writeBytes(p, bytes);
         },
         "damaged"},
        {"wrong schema",
         [](const std::string& p) {
             // A valid database without the settings table: nothing is damaged, yet it is not a
             // store.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         "wrong schema"},
        {"missing column",
         [](const std::string& p) {
             // Here the table has the right name but too few columns, so checking the name alone
             // would not be enough.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings (key TEXT, type INTEGER)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         "wrong schema"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = dir.file("settings.sqlite");
        c.make(path);
        // Taken before the store touches the file, to prove below that the copy set aside is byte
        // for byte the same.
        const auto original = test::readBytes(path);

        test::LogCapture log;
        SettingsStore store(path);
        // The read must still answer, with the caller's default, although the file behind it was
        // unusable.
        EXPECT_EQ(store.getIntegerForKey("BestScore", -1), -1) << c.name;
        const auto aside = brokenFiles(dir.path());
        ASSERT_EQ(aside.size(), 1u) << c.name << "\n" << log.dump();
        EXPECT_EQ(test::readBytes(aside[0]), original) << c.name;
        // The one error has to name the original path, the reason and the new place, so that the
        // old file can be found.
        EXPECT_TRUE(log.hasError({path, c.reason, aside[0]})) << c.name << "\n" << log.dump();

        // The replacement must be a working store: the value survives a close, and reopening does
        // not set a second file aside.
        store.setIntegerForKey("BestScore", 1200);
        EXPECT_TRUE(store.flush()) << c.name;
        store.close();
        EXPECT_EQ(store.getIntegerForKey("BestScore"), 1200) << c.name;
        EXPECT_EQ(brokenFiles(dir.path()).size(), 1u) << c.name;
    }
}

TEST(SettingsStore, EarlierBrokenStoresAreNeverOverwritten)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    test::LogCapture log;
    std::vector<std::string> originals;
    for (int i = 0; i < 3; ++i) {
        // Each round has its own text, so an overwritten file would be missed in the comparison at
        // the end.
        const std::string text = "garbage number " + std::to_string(i) + std::string(600, '#');
        test::writeText(path, text);
        originals.push_back(text);
        SettingsStore store(path);
        // Reading a value makes the store open the garbage file and move it aside, which frees the
        // path for the next round.
        EXPECT_EQ(store.getIntegerForKey("k"), 0);
    }
    const auto aside = brokenFiles(dir.path());
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> kept;
    for (const auto& f : aside) {
        const auto bytes = test::readBytes(f);
        kept.emplace_back(bytes.begin(), bytes.end());
    }
    // The names of the files need not sort in the order they were made, so both lists are sorted
    // by content.
    std::sort(kept.begin(), kept.end());
    std::sort(originals.begin(), originals.end());
    EXPECT_EQ(kept, originals);
}

TEST(SettingsStore, EmptyFileIsAFreshStore)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    // A file of zero bytes counts as new, not as damaged, so nothing is moved aside or logged.
    test::writeText(path, "");
    test::LogCapture log;
    SettingsStore store(path);
    store.setIntegerForKey("k", 9);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(brokenFiles(dir.path()).empty());
    EXPECT_TRUE(log.lines().empty()) << log.dump();
}

TEST(SettingsStore, MissingFolderKeepsSettingsInMemoryWithOneLogLine)
{
    test::TempDir dir;
    test::writeText(dir.file("plain-file"), "x");
    // Two ways to have no usable folder: one that does not exist, and one whose parent is a plain
    // file.
    for (const std::string& path :
         {dir.file("no/such/folder/settings.sqlite"), dir.file("plain-file/settings.sqlite")}) {
        test::LogCapture log;
        SettingsStore store(path);
        EXPECT_EQ(store.getIntegerForKey("USER_DEF_BG_MUSIC", 1), 1);
        store.setIntegerForKey("USER_DEF_BG_MUSIC", 0);
        store.setBoolForKey("isDownloadComplete", true);
        // Both flushes report failure, but the log must still hold a single line at the end, so
        // the message is not repeated per attempt.
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.commitCount(), 0u);
        // The failed flushes must not lose the values; they stay readable for as long as this
        // store exists.
        EXPECT_EQ(store.getIntegerForKey("USER_DEF_BG_MUSIC", 1), 0);
        EXPECT_TRUE(store.getBoolForKey("isDownloadComplete"));
        EXPECT_FALSE(store.isPersistent());
        ASSERT_EQ(log.lines().size(), 1u) << log.dump();
        EXPECT_TRUE(log.hasError({"kept in memory"})) << log.dump();
    }
}

} // namespace
} // namespace pilo
