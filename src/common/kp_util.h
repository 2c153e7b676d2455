#pragma once

#include <string>
#include <vector>

namespace pilo {

// Holds the claim priority shared by every touch button, and the text splitter of the
// promotion reply.
class KpUtil {
public:
    static KpUtil* getInstance();
    static std::vector<std::string> split(const std::string& text, char separator);

    int touchPriority = -128;
};

} // namespace pilo
