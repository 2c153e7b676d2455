#pragma once

#include "engine/action.h"

#include <initializer_list>
#include <type_traits>
#include <vector>

namespace pilo {

// Runs its actions together; its duration is the longest of theirs. A shorter action
// gets update(1) once when it ends and then rests until the spawn stops. Null actions
// make create() fail (null).
class Spawn : public ActionInterval {
public:
    static Ref<Spawn> create(std::vector<Ref<FiniteTimeAction>> actions);
    static Ref<Spawn> create(std::initializer_list<Ref<FiniteTimeAction>> actions)
    {
        return create(std::vector<Ref<FiniteTimeAction>>(actions));
    }
    template <class... A>
    requires(sizeof...(A) > 0 && (std::is_base_of_v<FiniteTimeAction, A> &&
                                  ...)) static Ref<Spawn> create(const Ref<A>&... actions)
    {
        return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(actions)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    enum class State { Running, AtEnd, Stopped };
    Spawn(std::vector<Ref<FiniteTimeAction>> actions, float duration)
        : ActionInterval(duration), actions_(std::move(actions)), states_(actions_.size())
    {
    }
    void advanceTo(double time);

    std::vector<Ref<FiniteTimeAction>> actions_;
    std::vector<State> states_;
    unsigned run_ = 0; // see SerialAction
};

} // namespace pilo
