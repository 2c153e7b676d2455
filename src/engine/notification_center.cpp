/*
 * Keeps one flat list of observer, name and handler entries in order of registration, and
 * broadcasts by scanning it for the posted name.
 */
#include "engine/notification_center.h"

#include "engine/engine_context.h"

#include <algorithm>

namespace pilo {

NotificationCenter& NotificationCenter::instance()
{
    return EngineContext::instance().notifications;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler)
{
    // Leaves at most one handler per observer and name; registering again replaces the old one and
    // moves it to the end.
    removeObserver(observer, name);
    observers_.push_back({observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    std::erase_if(observers_,
                  [&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::removeAllObservers(const void* observer)
{
    std::erase_if(observers_, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::postNotification(const std::string& name, Object* object)
{
    // Handlers may remove observers; call a snapshot.
    const auto snapshot = observers_;
    // A handler removed during this loop is still called; one added waits for the next post.
    for (const auto& e : snapshot) {
        if (e.name == name) {
            e.handler(object);
        }
    }
}

} // namespace pilo
