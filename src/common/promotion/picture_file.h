#pragma once

#include <string>
#include <vector>

namespace pilo::promotion {

// Puts a downloaded picture at `path`: written to a temporary file beside it and renamed
// into place, so a failed or cut-off write never leaves a file that counts as cached.
// False, with the reason in `error`, when it could not be written.
bool writePictureFile(const std::string& path, const std::vector<char>& bytes, std::string& error);

} // namespace pilo::promotion
