#pragma once

#include <string>

namespace pilo {

// The device language as a lower-case ISO 639-1 code ("en", "ko", ...). The desktop
// takes it from --lang or the environment; tests set it directly.
std::string currentLanguage();
void setCurrentLanguage(std::string code);
// What LC_ALL, LC_MESSAGES or LANG name, "en" without them.
std::string languageFromEnvironment();

} // namespace pilo
