#include "replay/replay_store.h"

#include <algorithm>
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
        if (!isBestName(name)) {
            ordinary.push_back(name);
        }
    }
    const bool isBest = replay.header.score > best;

    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = std::string(stamp) + "-" + kind;
    std::string name;
    for (int n = 1;; ++n) {
        name = base + (n > 1 ? "-" + std::to_string(n) : "") + (isBest ? "-best" : "") + kExtension;
        if (!fs::exists(fs::path(folder) / name, ec)) {
            break;
        }
    }
    const std::string path = (fs::path(folder) / name).string();
    if (!writeFile(path, replay, error)) {
        return {};
    }
    if (!isBest) {
        ordinary.push_back(name);
    }
    std::sort(ordinary.begin(), ordinary.end());
    const size_t keep = size_t(std::max(0, keepLast));
    for (size_t i = 0; i + keep < ordinary.size(); ++i) {
        fs::remove(fs::path(folder) / ordinary[i], ec);
    }
    return path;
}

} // namespace pilo::replay
