#include "engine/action_manager.h"

#include <algorithm>
#include <iterator>

#include "engine/node.h"

namespace pilo {

void ActionManager::add(Action* action, Node* target)
{
    if (!action || !target) {
        return;
    }
    action->startWithTarget(target);
    added_.push_back({Ref<Action>(action), target});
}

void ActionManager::remove(Action* action)
{
    for (auto* list : {&running_, &added_}) {
        for (auto& e : *list) {
            if (e.action.get() == action && !e.dead) {
                e.dead = true;
                e.action->stop();
            }
        }
    }
}

void ActionManager::removeAllFromTarget(const Node* target)
{
    for (auto* list : {&running_, &added_}) {
        for (auto& e : *list) {
            if (e.target == target && !e.dead) {
                e.dead = true;
                e.action->stop();
            }
        }
    }
}

void ActionManager::removeByTag(int tag, const Node* target)
{
    for (auto* list : {&running_, &added_}) {
        for (auto& e : *list) {
            if (e.target == target && !e.dead && e.action->tag() == tag) {
                e.dead = true;
                e.action->stop();
                return;
            }
        }
    }
}

size_t ActionManager::countForTarget(const Node* target) const
{
    size_t n = 0;
    for (const auto* list : {&running_, &added_}) {
        n += std::count_if(list->begin(), list->end(),
                           [&](const Entry& e) { return e.target == target && !e.dead; });
    }
    return n;
}

size_t ActionManager::size() const
{
    size_t n = 0;
    for (const auto* list : {&running_, &added_}) {
        n += std::count_if(list->begin(), list->end(), [](const Entry& e) { return !e.dead; });
    }
    return n;
}

void ActionManager::clear()
{
    std::vector<Entry> gone = std::move(running_);
    running_.clear();
    std::vector<Entry> fresh = std::move(added_);
    added_.clear();
    gone.clear();
    fresh.clear();
}

void ActionManager::update(float dt)
{
    std::vector<Entry> fresh = std::move(added_);
    added_.clear();
    for (auto& e : fresh) {
        if (!e.dead) {
            running_.push_back(std::move(e));
        }
    }
    fresh.clear(); // the dead among them may free nodes that call back in here

    // Index loop: call-backs may add actions (to added_) or kill entries, never grow running_.
    for (size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].dead || !running_[i].target->isRunning()) {
            continue;
        }
        Ref<Action> keep = running_[i].action;
        keep->step(dt);
        if (!running_[i].dead && keep->isDone()) {
            running_[i].dead = true;
            keep->stop();
        }
    }
    // Dropping an action may free its call-back's captures, and with them nodes whose
    // destructors call back in here: take the dead out first, free them afterwards.
    std::vector<Entry> dead;
    auto keep = std::stable_partition(running_.begin(), running_.end(),
                                      [](const Entry& e) { return !e.dead; });
    std::move(keep, running_.end(), std::back_inserter(dead));
    running_.erase(keep, running_.end());
    dead.clear();
}

} // namespace pilo
