#pragma once

#include <cstdio>
#include <string>

namespace pilo::reliability {

// One line of the closing table, read by run.sh: section, what was tried, the figures,
// and whether it survived.
inline void reportRow(const std::string& section, const std::string& tried,
                      const std::string& figures, bool survived)
{
    std::printf("ROW\t%s\t%s\t%s\t%s\n", section.c_str(), tried.c_str(), figures.c_str(),
                survived ? "yes" : "NO");
    std::fflush(stdout);
}

} // namespace pilo::reliability
