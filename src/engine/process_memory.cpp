#include "engine/process_memory.h"

#include <cstdio>
#include <unistd.h>

namespace pilo {

std::optional<size_t> residentBytes()
{
    // Linux and Android: the second field of statm is the resident page count.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) {
        return std::nullopt;
    }
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    if (read != 2 || page <= 0) {
        return std::nullopt;
    }
    return size_t(resident) * size_t(page);
}

} // namespace pilo
