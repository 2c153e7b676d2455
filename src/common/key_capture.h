#pragma once

#include <string>

namespace pilo {

// A screen that wants raw key names before the menus' focus does (the desktop's
// rebinding waits for the next key). True when the key was taken.
class KeyCapture {
public:
    virtual ~KeyCapture() = default;
    virtual bool captureKey(const std::string& keyName) = 0;
};

} // namespace pilo
