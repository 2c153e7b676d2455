/*
 * Keeps a short list of best scores as numbered score and date pairs in the settings store.
 * Recording reads the whole list, inserts the new score in memory, cuts the list to kKept and
 * writes every rank back before flushing. A score of 0 marks an empty rank, both when reading and
 * when writing.
 */
#include "common/local_scores.h"

#include "engine/log.h"
#include "engine/resources/settings_store.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace pilo::local_scores {
namespace {

std::string scoreKey(int rank)
{
    return "DESKTOP_TOP_SCORE_" + std::to_string(rank);
}

std::string dateKey(int rank)
{
    return "DESKTOP_TOP_DATE_" + std::to_string(rank);
}

} // namespace

std::vector<Entry> topTen(SettingsStore& store)
{
    std::vector<Entry> out;
    for (int rank = 1; rank <= kKept; ++rank) {
        const int score = store.getIntegerForKey(scoreKey(rank), 0);
        if (score <= 0) {
            continue;
        }
        int date = store.getIntegerForKey(dateKey(rank), 0);
        if (date < 0 || date > 99991231) {
            PILO_LOGW("scores", "%s: stored date %d is no date; shown as none",
                      dateKey(rank).c_str(), date);
            date = 0;
        }
        out.push_back({score, date});
    }
    // A hand-edited store may be out of order; the list is shown best first anyway.
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
    return out;
}

bool record(SettingsStore& store, int score, int date)
{
    if (score <= 0) {
        return false;
    }
    auto list = topTen(store);
    // Finds the first lower score: 50 put into 90, 50, 30 lands at index 2, behind its equal. A
    // full list without a lower score gives index 10, which is not kept.
    const auto at = std::upper_bound(list.begin(), list.end(), score,
                                     [](int s, const Entry& e) { return s > e.score; });
    if (at - list.begin() >= kKept) {
        return false;
    }
    list.insert(at, {score, date});
    list.resize(std::min<size_t>(list.size(), kKept));
    // Ranks past the end of the list are written as 0, which clears whatever the store held there.
    for (int rank = 1; rank <= kKept; ++rank) {
        const bool has = size_t(rank) <= list.size();
        store.setIntegerForKey(scoreKey(rank), has ? list[size_t(rank - 1)].score : 0);
        store.setIntegerForKey(dateKey(rank), has ? list[size_t(rank - 1)].date : 0);
    }
    store.flush();
    return true;
}

int today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

} // namespace pilo::local_scores
