#pragma once

namespace pilo {

// Prints the broken invariant of the rules' state to stderr and aborts. The rules stand
// apart from the engine, so this is their own, with the engine's rule for when it runs.
[[noreturn]] void rulesAssertionFailed(const char* condition, const char* why, const char* file,
                                       int line);

} // namespace pilo

// What only a programming error breaks: on in debug and sanitizer builds, compiled out
// (the condition unevaluated) in release.
#ifdef NDEBUG
#define PILO_RULES_ASSERT(cond, why) static_cast<void>(sizeof(!(cond)))
#else
#define PILO_RULES_ASSERT(cond, why)                                                               \
    ((cond) ? static_cast<void>(0) : ::pilo::rulesAssertionFailed(#cond, why, __FILE__, __LINE__))
#endif
