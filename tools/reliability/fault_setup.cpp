/*
 * Prepares the damaged surroundings for a fault run and reads back what the run left behind. A
 * store is first seeded with known values, and may then be cut, overwritten or put on a full or
 * read-only file system. Afterwards the sentinels are read through a fresh store object and
 * compared with the seeded values. Asset faults work on a folder of links, so the source assets
 * are not written to. The mount and user changes act on the whole calling process and are not
 * undone here.
 */
#include "fault_setup.h"

#include "common/settings_keys.h"
#include "engine/resources/settings_store.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace pilo::reliability {

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::map<std::string, int> seededValues()
{
    std::map<std::string, int> v = {
        {keys::kPlayTimes, 5},    {keys::kReviewed, 0},          {keys::kBgMusic, 1},
        {keys::kEffectSound, 1},  {keys::kForecast, 1},          {keys::kGesture, 1},
        {keys::kJoystickType, 0}, {keys::kBestScore, 987654321},
    };
    // This loop has to come before the stage 80 values, which it would otherwise set back to 0.
    for (int s = 1; s <= keys::kStageCount; ++s) {
        v[keys::stageGrade(s)] = 0;
        v[keys::stageBest(s)] = 0;
    }
    // Stage 80 is never reached by a short tour, so its values must stay as they are.
    v[keys::stageGrade(80)] = 3;
    v[keys::stageBest(80)] = 45;
    return v;
}

// These pairs must match the ones in seededValues; if only one side is changed, sentinelProblems
// reports a store that nobody touched.
std::map<std::string, int> sentinelValues()
{
    return {{keys::kBestScore, 987654321},
            {keys::kJoystickType, 0},
            {keys::stageGrade(80), 3},
            {keys::stageBest(80), 45}};
}

bool seedStore(const fs::path& file)
{
    SettingsStore store(file.string());
    for (const auto& [k, v] : seededValues()) {
        store.setIntegerForKey(k, v);
    }
    const bool ok = store.flush();
    store.close();
    return ok;
}

std::map<std::string, int> readStore(const fs::path& file, const std::vector<std::string>& keys)
{
    std::map<std::string, int> out;
    SettingsStore store(file.string());
    // Passed as the default, this tells an absent key from a stored 0. A key that really held this
    // number would count as missing.
    constexpr int kMissing = -0x7ffffff0;
    for (const auto& k : keys) {
        const int v = store.getIntegerForKey(k, kMissing);
        if (v != kMissing) {
            out[k] = v;
        }
    }
    store.close();
    return out;
}

// The text names each difference, for example "k = 0 (was 3); " for a changed value.
std::string sentinelProblems(const fs::path& file)
{
    std::vector<std::string> names;
    for (const auto& [k, v] : sentinelValues()) {
        names.push_back(k);
    }
    const auto got = readStore(file, names);
    std::string problems;
    for (const auto& [k, v] : sentinelValues()) {
        auto it = got.find(k);
        if (it == got.end()) {
            problems += k + " missing; ";
        } else if (it->second != v) {
            problems +=
                k + " = " + std::to_string(it->second) + " (was " + std::to_string(v) + "); ";
        }
    }
    return problems;
}

// A store of 16384 bytes keeps its first 13384, and one of 4096 keeps half, 2048.
std::vector<uint8_t> truncatedCopy(const std::vector<uint8_t>& bytes)
{
    // Past the header and the schema page, short of the last page: the store's own
    // table is cut.
    const size_t keep = bytes.size() > 6000 ? bytes.size() - 3000 : bytes.size() / 2;
    return {bytes.begin(), bytes.begin() + long(keep)};
}

// A xorshift generator: the same size and seed give the same bytes in every run. The added 1 gives
// seed 0 a state other than zero, which the shifts could never leave.
std::vector<uint8_t> garbage(size_t size, uint64_t seed)
{
    std::vector<uint8_t> out(size);
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = uint8_t(x >> 24);
    }
    return out;
}

bool overlayAssets(const fs::path& from, const fs::path& to, const std::string& damaged,
                   const std::optional<std::vector<uint8_t>>& bytes)
{
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(from, ec)) {
        const fs::path rel = fs::relative(entry.path(), from, ec);
        const fs::path target = to / rel;
        if (entry.is_directory()) {
            fs::create_directories(target, ec);
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (rel.generic_string() == damaged) {
            // Without bytes nothing is created at the target, which makes the asset missing. With
            // bytes a real file is written in place of a link, so the source asset keeps its
            // content.
            if (bytes && !writeBytes(target, *bytes)) {
                return false;
            }
            continue;
        }
        // The link stores the path as it was walked, so a relative `from` would be looked up from
        // the link's own folder. A target that already exists is an error, so `to` should start
        // out empty.
        fs::create_symlink(entry.path(), target, ec);
        if (ec) {
            return false;
        }
    }
    return true;
}

bool mountPrivateTmpfs(const fs::path& dir, size_t bytes)
{
    // The new namespace has to come first, or the mounts below would change the one shared with
    // other processes. It needs privileges, and callers fall back to another method when it is
    // refused.
    if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Without private propagation the new tmpfs could still spread to the namespace this one was
    // copied from.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool remountReadOnly(const fs::path& dir)
{
    // A remount changes the flags and keeps the files, so the store has to be written before this
    // call.
    return ::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

size_t fillFileSystem(const fs::path& dir)
{
    const fs::path filler = dir / "filler.bin";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return 0;
    }
    std::vector<char> block(4096, 'x');
    size_t total = 0;
    for (;;) {
        // A write near the limit may be short; the bytes it did write still count, and the loop
        // goes on until one fails.
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0) {
            break;
        }
        total += size_t(n);
    }
    // Byte by byte into the last partial block, so that not one more byte fits.
    for (;;) {
        if (::write(fd, block.data(), 1) != 1) {
            break;
        }
        ++total;
    }
    ::fsync(fd);
    ::close(fd);
    return total;
}

bool dropToNobody()
{
    if (::geteuid() != 0) {
        return true;
    }
    constexpr uid_t kNobody = 65534;
    // The groups go first, because a process that has given up uid 0 may no longer change them.
    // Setting the real, effective and saved ids together leaves no root id to return to.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
        return false;
    }
    // The leak checker attaches to this process's threads; a changed uid forbids that.
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    return true;
}

std::vector<fs::path> movedAsideFiles(const fs::path& dir)
{
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 is a prefix test. Journal and wal companions are left out so that
        // one moved store counts once.
        if (name.rfind("settings.sqlite.broken-", 0) == 0 &&
            name.find("-journal") == std::string::npos && name.find("-wal") == std::string::npos) {
            out.push_back(entry.path());
        }
    }
    return out;
}

} // namespace pilo::reliability
