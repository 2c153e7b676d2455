#pragma once

#include <string>

namespace pilo {

// How a reader of outside files reports why it failed: on the log as "name: reason",
// or, when its caller asked for the reason, to the caller alone, so that one fault
// makes one line (the caller's, with its own context) instead of one per layer.
void reportResourceError(std::string* error, const char* tag, const std::string& name,
                         const char* fmt, ...) __attribute__((format(printf, 4, 5)));

} // namespace pilo
