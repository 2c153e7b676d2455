/*
 * Formats the per-stage storage keys; 32 bytes hold any int, as the longest result needs 24.
 */
#include "common/settings_keys.h"

#include <cstdio>

namespace pilo::keys {

std::string stageGrade(int stage)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "stage_%02d_grade", stage);
    return buf;
}

std::string stageBest(int stage)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "stage_%02d_best", stage);
    return buf;
}

} // namespace pilo::keys
