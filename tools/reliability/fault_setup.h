#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pilo::reliability {

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& file);
bool writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes);

// The values a seeded store holds; sentinels are keys no tour changes.
std::map<std::string, int> seededValues();
std::map<std::string, int> sentinelValues();
// Writes the seeded values through the engine's store into a fresh file.
bool seedStore(const fs::path& file);
// Reads the keys back through a store of their own; missing keys are left out.
std::map<std::string, int> readStore(const fs::path& file, const std::vector<std::string>& keys);
// "" when every sentinel holds its seeded value, else what differs.
std::string sentinelProblems(const fs::path& file);

// Damaged stores.
std::vector<uint8_t> truncatedCopy(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> garbage(size_t size, uint64_t seed);

// An asset folder of links to every file of `from` except `damaged`, which is left
// out (bytes empty) or replaced by the bytes given.
bool overlayAssets(const fs::path& from, const fs::path& to, const std::string& damaged,
                   const std::optional<std::vector<uint8_t>>& bytes);

// A private mount namespace with a small tmpfs at `dir`; false when this process may not.
bool mountPrivateTmpfs(const fs::path& dir, size_t bytes);
bool remountReadOnly(const fs::path& dir);
// Fills the file system holding `dir` until it refuses more; returns the bytes written.
size_t fillFileSystem(const fs::path& dir);
// For runs as root without mounts: become nobody, so that file modes hold.
bool dropToNobody();

// Other stores a damaged file might be taken for: every settings.sqlite.broken-* file.
std::vector<fs::path> movedAsideFiles(const fs::path& dir);

} // namespace pilo::reliability
