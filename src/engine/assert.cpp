/*
 * Logs first and aborts second, because abort runs no destructors or exit handlers.
 */
#include "engine/assert.h"

#include "engine/log.h"

#include <cstdlib>

namespace pilo {

void assertionFailed(const char* condition, const char* why, const char* file, int line)
{
    PILO_LOGE("assert", "%s:%d: %s (%s)", file, line, why, condition);
    std::abort();
}

} // namespace pilo
