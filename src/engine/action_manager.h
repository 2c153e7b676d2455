#pragma once

#include "engine/action.h"

#include <vector>

namespace pilo {

class Node;

// Holds running actions. Actions of nodes outside the running scene wait; an action
// added during a pass is first stepped in the next pass.
class ActionManager {
public:
    void add(const Ref<Action>& action, Node* target);
    void remove(Action* action);
    void removeAllFromTarget(const Node* target);
    void removeByTag(int tag, const Node* target);
    size_t countForTarget(const Node* target) const;
    size_t size() const;

    // True when an action stepped (its target may have changed).
    bool update(float dt);
    // Drops every action; what they hold is freed after the lists are consistent.
    void clear();

private:
    struct Entry {
        Ref<Action> action;
        Node* target;
        bool dead = false;
    };
    std::vector<Entry> running_;
    std::vector<Entry> added_;
    // Scratch lists of update(), kept for their storage.
    std::vector<Entry> fresh_;
    std::vector<Entry> dead_;
};

} // namespace pilo
