#pragma once

#include <cstddef>
#include <optional>

namespace pilo {

// The process's resident memory in bytes; nothing where the system does not say.
std::optional<size_t> residentBytes();

} // namespace pilo
