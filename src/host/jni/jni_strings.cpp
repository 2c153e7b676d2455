/*
 * Copies Java strings out of the VM as standard UTF-8. utf8FromJava checks the length, borrows the
 * UTF-16 units, has utf16ToUtf8 encode them and gives them back before it judges the result.
 */
#include "host/jni/jni_strings.h"

#include "engine/log.h"
#include "host/jni/java_vm.h"

namespace pilo::jni {

std::optional<std::string> utf16ToUtf8(const jchar* units, size_t count)
{
    std::string out;
    // Only a starting size: units above 0x7F need two or three bytes.
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98
            // 80.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::nullopt;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::optional<std::string> utf8FromJava(JNIEnv* env, jstring text, size_t maxChars,
                                        const char* what)
{
    if (!text) {
        return std::string();
    }
    // Checked before the characters are requested, so an overlong string costs no copy.
    const jsize length = env->GetStringLength(text);
    if (length < 0 || size_t(length) > maxChars) {
        PILO_LOGE("jni", "%s of %d characters refused (at most %zu)", what, int(length), maxChars);
        return std::nullopt;
    }
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearJavaException(env, what);
        return std::nullopt;
    }
    std::optional<std::string> result = utf16ToUtf8(units, size_t(length));
    // Must run for a refused string too; returning before this line would leave the VM's buffer
    // held.
    env->ReleaseStringChars(text, units);
    if (!result) {
        PILO_LOGE("jni", "%s has a lone surrogate and no UTF-8 form; refused", what);
    }
    return result;
}

} // namespace pilo::jni
