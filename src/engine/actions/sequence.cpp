/*
 * Builds a sequence by turning part durations into running end times on one clock, which
 * SerialAction then follows.
 */
#include "engine/actions/sequence.h"

#include "engine/log.h"

namespace pilo {

Ref<Sequence> Sequence::create(std::vector<Ref<FiniteTimeAction>> actions)
{
    std::vector<double> ends;
    ends.reserve(actions.size());
    double total = 0;
    for (const auto& a : actions) {
        if (!a) {
            PILO_LOGE("actions", "Sequence with a null action");
            return nullptr;
        }
        // Durations 0.5, 0 and 1 give ends 0.5, 0.5 and 1.5; the middle part ends where it starts
        // and so runs as an instant.
        total += a->duration();
        ends.push_back(total);
    }
    const auto duration = static_cast<float>(total);
    if (!ends.empty()) {
        ends.back() = duration; // the last part ends exactly when the sequence does
    }
    return Ref<Sequence>(new Sequence(std::move(actions), std::move(ends), duration));
}

} // namespace pilo
