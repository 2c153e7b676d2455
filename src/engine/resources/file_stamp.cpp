/*
 * Turns one stat() call into a comparable value; an empty path or a failed stat gives the default
 * stamp, whose exists is false.
 */
#include "engine/resources/file_stamp.h"

#include <sys/stat.h>

namespace pilo {

FileStamp FileStamp::of(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        return {};
    }
    return {true,
            uint64_t(st.st_dev),
            uint64_t(st.st_ino),
            int64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

} // namespace pilo
