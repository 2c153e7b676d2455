#pragma once

#include "engine/assert.h"
#include "engine/log.h"

#include <cstdlib>

namespace pilo {

// How a context a program's entry point builds is reached through one pointer for as
// long as it lives. It is the context's first member, so it makes the context the
// current one before any other member is built and lets go after the last has gone,
// since they reach each other through it. One at a time of each kind.
template <class Context> class CurrentContext {
public:
    explicit CurrentContext(Context* context) : context_(context)
    {
        PILO_ASSERT(current_ == nullptr, "a second context of one kind while one lives");
        current_ = context;
    }
    ~CurrentContext()
    {
        if (current_ == context_) {
            current_ = nullptr;
        }
    }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

    static bool exists() { return current_ != nullptr; }
    // Nothing can run without its objects: a call before the entry point has built them
    // is a programming error, said on the log before the abort.
    static Context& get(const char* name)
    {
        if (!current_) {
            PILO_LOGE("context", "no %s context: the program's entry point builds one first", name);
            std::abort();
        }
        return *current_;
    }

private:
    Context* context_;
    static inline Context* current_ = nullptr;
};

} // namespace pilo
