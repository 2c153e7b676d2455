#pragma once

namespace pilo {

// Logs the broken invariant through the engine log and aborts.
[[noreturn]] void assertionFailed(const char* condition, const char* why, const char* file,
                                  int line);

} // namespace pilo

// Invariants a caller can only break by a programming error: on in debug and sanitizer
// builds, compiled out (the condition unevaluated) in release, where the code around each
// one still refuses the call.
#ifdef NDEBUG
#define PILO_ASSERT(cond, why) static_cast<void>(sizeof(!(cond)))
#else
#define PILO_ASSERT(cond, why)                                                                     \
    ((cond) ? static_cast<void>(0) : ::pilo::assertionFailed(#cond, why, __FILE__, __LINE__))
#endif
