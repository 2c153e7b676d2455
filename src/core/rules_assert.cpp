/*
 * Writes a failed check to stderr as a single line, then aborts the process.
 */
#include "core/rules_assert.h"

#include <cstdio>
#include <cstdlib>

namespace pilo {

void rulesAssertionFailed(const char* condition, const char* why, const char* file, int line)
{
    std::fprintf(stderr, "E/rules: %s:%d: %s (%s)\n", file, line, why, condition);
    std::abort();
}

} // namespace pilo
