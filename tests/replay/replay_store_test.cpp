/*
 * Checks which replay files keepReplay leaves in a folder, and what it reports when it cannot
 * write there. The fixture provides an empty scratch path, keep() saves made-up replays under it,
 * and scoresKept() reads them back, split by whether the file name holds "-best". Scores return in
 * file name order, so the expected lists also require names that sort in the order the replays
 * were kept.
 */
#include "engine/resources/settings_store.h"
#include "replay/replay_store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pilo::replay {
namespace {
namespace fs = std::filesystem;

Replay game(bool action, int stage, int score)
{
    Replay r;
    r.header.actionMode = action;
    r.header.stage = uint8_t(stage);
    r.header.score = score;
    return r;
}

std::vector<std::string> names(const fs::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        out.push_back(e.path().filename().string());
    }
    // A directory is listed in no fixed order, so the lists compared below depend on this sort.
    std::sort(out.begin(), out.end());
    return out;
}

class ReplayStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("pilo-replay-store-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        // An interrupted run can leave this folder behind. It is removed but not created, so
        // keepReplay has to make both levels itself unless a test does.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string keep(const Replay& r, int last)
    {
        std::string error;
        const std::string path = keepReplay((dir / "replays").string(), r, last, error);
        EXPECT_FALSE(path.empty()) << error;
        return path;
    }
    std::vector<int> scoresKept(bool bests)
    {
        std::vector<int> out;
        for (const auto& n : names(dir / "replays")) {
            std::string error;
            if ((n.find("-best") != std::string::npos) != bests) {
                continue;
            }
            // A file that cannot be read is passed over, so a damaged replay shows up as a missing
            // score.
            if (auto r = readFile((dir / "replays" / n).string(), error)) {
                out.push_back(r->header.score);
            }
        }
        return out;
    }
    fs::path dir;
};

TEST_F(ReplayStore, KeepsTheLastFewAndEveryNewBest)
{
    for (int score : {10, 5, 20, 3, 4, 20, 1}) {
        keep(game(false, 1, score), 2);
    }
    // 10 and 20 each beat all before them; a tie is no new best.
    EXPECT_EQ(scoresKept(true), (std::vector<int>{10, 20}));
    // The plain replays arrive as 5, 3, 4, 20, 1 and the last two stay; bests do not use up the
    // count.
    EXPECT_EQ(scoresKept(false), (std::vector<int>{20, 1}));
}

TEST_F(ReplayStore, BestsAreCountedPerModeAndStage)
{
    keep(game(false, 1, 500), 5);
    keep(game(true, 3, 100), 5);
    keep(game(true, 4, 50), 5);
    keep(game(true, 3, 90), 5);
    // 100 and 50 are bests although 500 came first, while 90 falls short of the 100 in its own
    // mode and stage.
    EXPECT_EQ(scoresKept(true), (std::vector<int>{500, 100, 50}));
    EXPECT_EQ(scoresKept(false), (std::vector<int>{90}));
}

TEST_F(ReplayStore, LeavesFilesItCannotReadAlone)
{
    fs::create_directories(dir / "replays");
    std::ofstream(dir / "replays" / "00000000-notes.pilorep") << "not a replay";
    std::ofstream(dir / "replays" / "readme.txt") << "mine";
    for (int score : {1, 2, 3}) {
        // Each score is 0, which is no best even for the first game, so one replay stays beside
        // the two foreign files.
        keep(game(false, 1, 0 * score), 1);
    }
    const auto left = names(dir / "replays");
    EXPECT_EQ(left.size(), 3u);
    EXPECT_NE(std::find(left.begin(), left.end(), "00000000-notes.pilorep"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "readme.txt"), left.end());
}

TEST_F(ReplayStore, TheStoredCountIsClampedLikeTheOtherSettings)
{
    fs::create_directories(dir);
    auto& store = SettingsStore::instance();
    store.setPath((dir / "settings.sqlite").string());
    EXPECT_EQ(replaysKept(store), kDefaultReplaysKept);
    for (auto [stored, used] :
         {std::pair{-1, 1}, {0, 1}, {INT32_MIN, 1}, {7, 7}, {1000, 1000}, {1'000'000, 1000}}) {
        store.setIntegerForKey(kReplaysKeptKey, stored);
        EXPECT_EQ(replaysKept(store), used) << stored;
    }
    // The game just played survives a count no one meant.
    store.setIntegerForKey(kReplaysKeptKey, -1);
    for (int score : {5, 4, 3}) {
        keep(game(false, 1, score), replaysKept(store));
    }
    EXPECT_EQ(scoresKept(false), (std::vector<int>{3}));
    // The store is a shared instance, so it is closed before TearDown deletes its file.
    store.close();
}

TEST_F(ReplayStore, SaysWhyWhenTheFolderCannotBeMade)
{
    fs::create_directories(dir);
    // A plain file of that name makes creating the folder fail whatever rights the test runs with.
    std::ofstream(dir / "replays") << "a file where the folder should be";
    std::string error;
    EXPECT_TRUE(keepReplay((dir / "replays").string(), game(false, 1, 1), 20, error).empty());
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace pilo::replay
