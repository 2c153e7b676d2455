#include "engine/action_manager.h"

#include "engine/node.h"

#include <algorithm>

namespace pilo {

void ActionManager::add(const Ref<Action>& action, Node* target)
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

bool ActionManager::update(float dt)
{
    bool stepped = false;
    // fresh_ and dead_ keep their storage from frame to frame: no allocation here.
    fresh_.swap(added_);
    for (auto& e : fresh_) {
        if (!e.dead) {
            running_.push_back(std::move(e));
        }
    }
    fresh_.clear(); // the dead among them may free nodes that call back in here

    // Index loop: call-backs may add actions (to added_) or kill entries, never grow running_.
    for (size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].dead || !running_[i].target->isRunning()) {
            continue;
        }
        Ref<Action> keep = running_[i].action;
        keep->step(dt);
        stepped = true;
        if (!running_[i].dead && keep->isDone()) {
            running_[i].dead = true;
            keep->stop();
        }
    }
    // Dropping an action may free its call-back's captures, and with them nodes whose
    // destructors call back in here: take the dead out first (the living keep their
    // order), free them afterwards.
    size_t kept = 0;
    for (size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].dead) {
            dead_.push_back(std::move(running_[i]));
        } else {
            if (kept != i) {
                running_[kept] = std::move(running_[i]);
            }
            ++kept;
        }
    }
    running_.erase(running_.begin() + long(kept), running_.end());
    dead_.clear();
    return stepped;
}

} // namespace pilo
