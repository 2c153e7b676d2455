/*
 * Sets the target's visible flag whatever the progress; without a target nothing happens.
 */
#include "engine/actions/visibility.h"

#include "engine/node.h"

namespace pilo {

void Show::update(float)
{
    if (target_) {
        target_->setVisible(true);
    }
}

void Hide::update(float)
{
    if (target_) {
        target_->setVisible(false);
    }
}

} // namespace pilo
