#pragma once

#include <string>
#include <vector>

namespace pilo::reliability {

// Every fault in a child process of its own (fresh singletons, its own sanitizer
// report); prints one row per fault.
int runAllFaults(const char* self, const std::vector<std::string>& args);
// One fault, in this process.
int runFault(const std::string& name);

} // namespace pilo::reliability
