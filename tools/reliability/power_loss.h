#pragma once

#include <string>
#include <vector>

namespace pilo::reliability {

// Settings writers killed at random moments and at every file operation of a commit;
// afterwards every key must hold its old or its new value.
int runPowerLoss(const char* self, const std::vector<std::string>& args);
// The child: writes generations of values and reports each committed one on stdout.
int runSettingsWriter(const std::vector<std::string>& args);

} // namespace pilo::reliability
