#pragma once

#include <vector>

namespace pilo {

class SettingsStore;

// The desktop's own top ten of classic scores with their dates, in the settings store.
namespace local_scores {

inline constexpr int kKept = 10;

struct Entry {
    int score = 0;
    int date = 0; // yyyymmdd, local time
};

// Best first; only entries with a score above 0.
std::vector<Entry> topTen(SettingsStore& store);
// Puts a finished game's score in its place (an equal older score stays ahead) and
// flushes; scores of 0 or below, or below the tenth, change nothing. False when not kept.
bool record(SettingsStore& store, int score, int date);
// Today in local time, as yyyymmdd.
int today();

} // namespace local_scores
} // namespace pilo
