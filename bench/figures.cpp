/*
 * Keeps the measurements of a run in one process-wide list, so that a later benchmark can set its
 * result against an earlier one before everything is printed.
 */
#include "figures.h"

#include <algorithm>
#include <cstdio>

namespace pilo::bench {

Figures& Figures::instance()
{
    static Figures f;
    return f;
}

void Figures::record(const std::string& name, double value, const std::string& unit, int decimals)
{
    for (auto& f : figures_) {
        if (f.name == name) {
            // A repeated name is overwritten where it stands, which keeps names unique and the
            // print order unchanged.
            f = {name, value, unit, decimals};
            return;
        }
    }
    figures_.push_back({name, value, unit, decimals});
}

bool Figures::has(const std::string& name) const
{
    return std::any_of(figures_.begin(), figures_.end(),
                       [&](const Figure& f) { return f.name == name; });
}

double Figures::value(const std::string& name) const
{
    for (const auto& f : figures_) {
        if (f.name == name) {
            return f.value;
        }
    }
    // An unknown name reads as 0, just like a measured 0; has() tells them apart.
    return 0;
}

void Figures::print() const
{
    for (const auto& f : figures_) {
        std::printf("%s: %.*f %s\n", f.name.c_str(), f.decimals, f.value, f.unit.c_str());
    }
    std::fflush(stdout);
}

double median(std::vector<double> samples)
{
    if (samples.empty()) {
        return 0;
    }
    const size_t mid = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + long(mid), samples.end());
    const double upper = samples[mid];
    if (samples.size() % 2 == 1) {
        return upper;
    }
    // nth_element leaves nothing larger before mid, so the lower middle is that part's maximum: 4,
    // 1, 3, 2 gives upper 3, lower 2, median 2.5.
    const double lower = *std::max_element(samples.begin(), samples.begin() + long(mid));
    return (lower + upper) / 2;
}

} // namespace pilo::bench
