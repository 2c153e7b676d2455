#pragma once

#include <cstdint>
#include <string>

namespace pilo {

// What a file is on disk at a moment: whether it is there, its identity, size and
// modification time. Two equal stamps mean the file was not touched in between.
struct FileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    static FileStamp of(const std::string& path);
    bool operator==(const FileStamp&) const = default;
};

} // namespace pilo
