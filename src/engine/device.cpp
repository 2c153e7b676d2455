/*
 * Reads a two-letter language code from the environment, and keeps the current one in the engine
 * context, which must exist before currentLanguage or setCurrentLanguage is called.
 */
#include "engine/device.h"

#include "engine/engine_context.h"

#include <cctype>
#include <cstdlib>

namespace pilo {

std::string languageFromEnvironment()
{
    // LANG=ko_KR.UTF-8 -> "ko"
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty value or a plain "C" fails these tests, and the next variable is tried.
        if (v && std::isalpha(static_cast<unsigned char>(v[0])) &&
            std::isalpha(static_cast<unsigned char>(v[1]))) {
            return {char(std::tolower(v[0])), char(std::tolower(v[1]))};
        }
    }
    return "en";
}

namespace {

std::string& language()
{
    return EngineContext::instance().language;
}

} // namespace

std::string currentLanguage()
{
    return language();
}

void setCurrentLanguage(std::string code)
{
    language() = std::move(code);
}

} // namespace pilo
