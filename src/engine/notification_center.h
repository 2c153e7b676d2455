#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pilo {

class Object;

// Named broadcasts on the main thread, e.g. "event_come_to_foreground".
class NotificationCenter {
public:
    static NotificationCenter& instance();
    using Handler = std::function<void(Object* object)>;

    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer, const std::string& name);
    void removeAllObservers(const void* observer);
    // Every observer of every name; between tests.
    void removeAll() { observers_.clear(); }
    void postNotification(const std::string& name, Object* object = nullptr);
    size_t observerCount() const { return observers_.size(); }

private:
    struct Entry {
        const void* observer;
        std::string name;
        Handler handler;
    };
    std::vector<Entry> observers_;
};

} // namespace pilo
