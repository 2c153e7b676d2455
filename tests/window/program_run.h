#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pilo::window_test {

struct RunResult {
    int status = -1; // exit status; -1 when it did not run or was killed
    std::string log; // what it wrote on standard error
    std::vector<std::string> syncs;
};

// Runs a program with `env` added to the environment; every "sync NAME" it prints calls
// onSync(NAME) and then lets it go on. Killed after timeoutSeconds.
RunResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::function<void(const std::string&)>& onSync, int timeoutSeconds);

} // namespace pilo::window_test
