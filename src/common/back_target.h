#pragma once

namespace pilo {

// A screen whose back key (escape, backspace, a game pad's B) leaves it.
class BackTarget {
public:
    virtual ~BackTarget() = default;
    virtual void goBack() = 0;
};

} // namespace pilo
