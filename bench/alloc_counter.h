#pragma once

#include <cstdint>

namespace pilo::bench {

// Heap allocations made by the calling thread so far. The benchmark binary replaces
// the global allocation functions to count them; the game itself is untouched.
uint64_t allocationsOnThisThread();

} // namespace pilo::bench
