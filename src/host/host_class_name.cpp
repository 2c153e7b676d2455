/*
 * Keeps one process-wide host class name, which is empty unless the last recordHostClassName
 * accepted its argument; an empty string is how readers learn that there is no host class to use.
 */
#include "host/host_class_name.h"

#include "engine/log.h"

namespace pilo {
namespace {
std::string& recorded()
{
    static std::string name;
    return name;
}
} // namespace

bool recordHostClassName(std::string_view name)
{
    // Cleared before the checks, so a refused name cannot leave the previous host's name in force.
    recorded().clear();
    if (name.size() >= kHostClassNameBuffer) {
        PILO_LOGE("host",
                  "host class name of %zu characters refused (at most %zu fit); natives not "
                  "registered, host calls disabled",
                  name.size(), kHostClassNameBuffer - 1);
        return false;
    }
    if (name.empty()) {
        PILO_LOGE("host", "empty host class name; natives not registered, host calls disabled");
        return false;
    }
    recorded().assign(name);
    return true;
}

const std::string& hostClassName()
{
    return recorded();
}

void clearHostClassName()
{
    recorded().clear();
}

} // namespace pilo
