/*
 * Supplies SerialAction with a list of actions and their places in time. The create() forms for
 * lists and for separate arguments build a vector and go through the vector form, so the null
 * check sits in one place. The part methods then answer from two arrays of equal length, filled at
 * creation.
 */
#pragma once

#include "engine/actions/serial_action.h"

#include <initializer_list>
#include <type_traits>
#include <vector>

namespace pilo {

// Runs its actions one after another; its duration is the sum of theirs. Null
// actions make create() fail (null).
class Sequence : public SerialAction {
public:
    static Ref<Sequence> create(std::vector<Ref<FiniteTimeAction>> actions);
    static Ref<Sequence> create(std::initializer_list<Ref<FiniteTimeAction>> actions)
    {
        return create(std::vector<Ref<FiniteTimeAction>>(actions));
    }
    // Takes refs of different action types, such as a MoveTo and a FadeOut, and converts each one;
    // an empty call does not match.
    template <class... A>
    requires(sizeof...(A) > 0 && (std::is_base_of_v<FiniteTimeAction, A> &&
                                  ...)) static Ref<Sequence> create(const Ref<A>&... actions)
    {
        return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(actions)...});
    }

protected:
    size_t partCount() const override { return actions_.size(); }
    FiniteTimeAction* part(size_t i) const override { return actions_[i]; }
    // A part starts where the one before it ends, so there are no gaps.
    double partStart(size_t i) const override { return i == 0 ? 0.0 : ends_[i - 1]; }
    double partEnd(size_t i) const override { return ends_[i]; }

private:
    Sequence(std::vector<Ref<FiniteTimeAction>> actions, std::vector<double> ends, float duration)
        : SerialAction(duration), actions_(std::move(actions)), ends_(std::move(ends))
    {
    }
    std::vector<Ref<FiniteTimeAction>> actions_;
    std::vector<double> ends_;
};

} // namespace pilo
