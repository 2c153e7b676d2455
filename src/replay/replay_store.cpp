/*
 * Stores finished games as files in one folder and thins out the old ones. keepReplay() scans the
 * folder once, both to find the highest kept score of the same kind and to collect the names that
 * may be removed, then writes the new file and deletes the oldest surplus. File names carry the
 * time, the kind and the best mark, so age and protection are read from the name, while kind and
 * score come from the decoded header.
 */
#include "replay/replay_store.h"

#include "engine/log.h"
#include "engine/resources/settings_store.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace pilo::replay {
namespace fs = std::filesystem;
namespace {

constexpr const char* kExtension = ".pilorep";

std::string kindOf(const Header& h)
{
    if (!h.actionMode) {
        return "classic";
    }
    char s[16];
    std::snprintf(s, sizeof s, "stage%02d", int(h.stage));
    return s;
}

std::optional<Header> headerOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::string ignored;
    return decodeHeader(bytes, ignored);
}

bool isBestName(const std::string& name)
{
    return name.ends_with(std::string("-best") + kExtension);
}

} // namespace

int replaysKept(SettingsStore& store)
{
    // A stored 0 becomes 1 and 5000 becomes 1000; the store itself is not corrected, so the line
    // is logged on each call until the setting changes.
    const int stored = store.getIntegerForKey(kReplaysKeptKey, kDefaultReplaysKept);
    const int kept = std::clamp(stored, kMinReplaysKept, kMaxReplaysKept);
    if (kept != stored) {
        PILO_LOGW("replay", "%s: stored %d is outside %d..%d; using %d", kReplaysKeptKey, stored,
                  kMinReplaysKept, kMaxReplaysKept, kept);
    }
    return kept;
}

std::string keepReplay(const std::string& folder, const Replay& replay, int keepLast,
                       std::string& error)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the replay folder " + folder;
        return {};
    }
    const std::string kind = kindOf(replay.header);
    std::vector<std::string> ordinary;
    int best = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.ends_with(kExtension)) {
            continue;
        }
        const auto h = headerOf(entry.path());
        if (!h) {
            continue; // not ours to judge or remove
        }
        if (kindOf(*h) == kind) {
            best = std::max(best, int(h->score));
        }
        // Ordinary names are gathered across all kinds, so classic and stage games share one
        // keepLast allowance.
        if (!isBestName(name)) {
            ordinary.push_back(name);
        }
    }
    // Strictly greater, with 0 as the floor: against kept scores of 500 and 800, a new 800 is
    // ordinary and 801 is a best. A score of 0 is never a best.
    const bool isBest = replay.header.score > best;

    // Names sort in the order the games ended: time to the millisecond, then a count
    // for games that end within the same one.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string name;
    // The count stops at 99, which keeps it at the two digits that sorting by name relies on.
    for (int n = 1;; ++n) {
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "%s-%03d-%02d-", stamp, int(ms.count()), n);
        name = prefix + kind + (isBest ? "-best" : "") + kExtension;
        if (!fs::exists(fs::path(folder) / name, ec) || n >= 99) {
            break;
        }
    }
    const std::string path = (fs::path(folder) / name).string();
    // Written before anything is removed, so a failed write leaves the older replays in place.
    if (!writeFile(path, replay, error)) {
        return {};
    }
    if (!isBest) {
        ordinary.push_back(name);
    }
    std::sort(ordinary.begin(), ordinary.end());
    const size_t keep = size_t(std::max(0, keepLast));
    // Removes from the oldest end: 23 names with 20 to keep lose indices 0 to 2. Adding keep to i,
    // rather than subtracting it from the size, avoids unsigned wraparound when there are fewer
    // names than that.
    for (size_t i = 0; i + keep < ordinary.size(); ++i) {
        fs::remove(fs::path(folder) / ordinary[i], ec);
    }
    return path;
}

} // namespace pilo::replay
