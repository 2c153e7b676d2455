#pragma once

#include <string>
#include <string_view>

namespace pilo {

// The host's class name, as native init passes it. The host protocol keeps it in a
// 100-byte buffer (99 characters and a terminating zero). A longer name is refused, not
// cut: a cut name could name another class. After a refusal no name is recorded, so the
// natives are not registered and the host calls do nothing.
inline constexpr size_t kHostClassNameBuffer = 100;

bool recordHostClassName(std::string_view name);
const std::string& hostClassName();
void clearHostClassName();

} // namespace pilo
