/*
 * Declares two instant actions that switch a target's visibility on or off; they keep no earlier
 * value to restore.
 */
#pragma once

#include "engine/action.h"

namespace pilo {

class Show : public ActionInstant {
public:
    static Ref<Show> create() { return Ref<Show>(new Show); }
    void update(float t) override;

private:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Ref<Hide> create() { return Ref<Hide>(new Hide); }
    void update(float t) override;

private:
    Hide() = default;
};

} // namespace pilo
