#pragma once

#include <cstddef>
#include <string>

namespace pilo {

// What the process holds in memory, by kind.
struct MemoryByKind {
    size_t textures = 0; // pictures: the engine's CPU copies and the renderer's own copies
    size_t sounds = 0;   // decoded sound kept in memory
    size_t code = 0;     // resident pages of the program and its libraries (file-backed)
    size_t other = 0;    // the rest of what is resident: heap, stacks, window pixels
    size_t resident = 0; // all of it
    size_t peak = 0;     // the most resident at any time so far
};

// Read now: the kinds from the engine's counts, the totals from the system (Linux's
// /proc/self/status; elsewhere they stay 0 and `other` is what is known).
MemoryByKind measureMemory();

// One "name: bytes" line a kind, for a file a benchmark reads.
std::string formatMemory(const MemoryByKind& m);

} // namespace pilo
