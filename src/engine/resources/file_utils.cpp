/*
 * Maps names to paths in the asset folder, chooses and creates the writable folder, and reads
 * files whole. The folder settings sit under lock_, which is not recursive, so a method that holds
 * it must not call another that takes it; file contents are read without it. Reading goes from the
 * name to a full path, then to bytes, then for property lists to a parsed dictionary, and a
 * failure on the way ends as null.
 */
#include "engine/resources/file_utils.h"

#include "engine/engine_context.h"
#include "engine/log.h"
#include "engine/resources/resource_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pilo {
namespace {

constexpr const char* kTag = "FileUtils";

// An empty name becomes "/", the root folder, so setWritablePath() handles that case before it
// gets here.
std::string withSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// Against the current folder at the time it is set: files written there are later
// looked up by full path, and names that are not absolute go to the asset folder.
std::string absoluteFolder(const std::string& dir)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(dir, ec);
    return withSlash(ec ? dir : full.string());
}

// An empty HOME counts as unset; then the user database is asked, and the current folder is the
// last resort.
std::string homeDir()
{
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return ".";
}

std::string defaultWritablePath()
{
    if (const char* dir = std::getenv("PILO_DATA_DIR"); dir && *dir) {
        return absoluteFolder(dir);
    }
    // Relative values are invalid by the base-directory convention and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return withSlash(std::string(xdg)) + "pilo/";
    }
    return absoluteFolder(withSlash(homeDir()) + ".local/share/pilo/");
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

FileUtils& FileUtils::instance()
{
    return EngineContext::instance().files;
}

void FileUtils::setAssetRoot(const std::string& dir)
{
    std::error_code ec;
    std::string root = dir.empty() ? std::string() : std::filesystem::absolute(dir, ec).string();
    if (ec) {
        root = dir;
    }
    // fullPathForFilename() adds the slash itself, so "/data/assets//" is kept as "/data/assets";
    // a lone "/" has to stay.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    std::lock_guard guard(lock_);
    assetRoot_ = std::move(root);
}

std::string FileUtils::assetRoot() const
{
    std::lock_guard guard(lock_);
    return assetRoot_;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    std::lock_guard guard(lock_);
    // Empty forgets the folder, and the next writablePath() picks the default unless a given
    // folder is required.
    writable_ = dir.empty() ? std::string() : absoluteFolder(dir);
    writableChecked_ = false;
}

// Has an effect only while no folder is stored: a default that writablePath() has already picked
// stays in use, so set this before the first call.
void FileUtils::setWritableFolderRequired(bool required)
{
    std::lock_guard guard(lock_);
    writableRequired_ = required;
}

// Not a mere query: it can pick and create the default folder. A path counts even when creating it
// failed.
bool FileUtils::hasWritableFolder()
{
    return !writablePath().empty();
}

std::string FileUtils::writablePath()
{
    std::lock_guard guard(lock_);
    if (writable_.empty() && writableRequired_) {
        return {};
    }
    if (writable_.empty()) {
        writable_ = defaultWritablePath();
        writableChecked_ = false;
    }
    if (!writableChecked_) {
        // Set before the attempt, so a folder that cannot be created is tried and logged once,
        // until setWritablePath() starts over.
        writableChecked_ = true;
        std::error_code ec;
        std::filesystem::create_directories(writable_, ec);
        if (ec || !std::filesystem::is_directory(writable_, ec)) {
            PILO_LOGE(kTag, "writable folder %s cannot be created: %s", writable_.c_str(),
                      ec ? ec.message().c_str() : "not a folder");
        }
    }
    return writable_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty() || name.front() == '/') {
        return name;
    }
    std::lock_guard guard(lock_);
    if (assetRoot_.empty()) {
        return name;
    }
    if (assetRoot_.back() == '/') {
        return assetRoot_ + name;
    }
    return assetRoot_ + "/" + name;
}

bool FileUtils::isFileExist(const std::string& path) const
{
    const std::string full = fullPathForFilename(path);
    struct stat st {};
    // Folders and devices do not count, and symbolic links are followed.
    return !full.empty() && ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> FileUtils::getFileData(const std::string& path,
                                                           std::string* error) const
{
    const std::string full = fullPathForFilename(path);
    if (full.empty()) {
        reportResourceError(error, kTag, "(no name)", "cannot read a file without a name");
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(full.c_str(), "rb"));
    if (!file) {
        reportResourceError(error, kTag, full, "cannot open: %s", std::strerror(errno));
        return std::nullopt;
    }
    // Asks about the open file, not the name, so the check holds for the very file that is read
    // even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
        reportResourceError(error, kTag, full, "cannot read: not a regular file");
        return std::nullopt;
    }
    // Checked before the buffer is allocated.
    if (uint64_t(st.st_size) > kMaxFileSize) {
        reportResourceError(error, kTag, full,
                            "cannot read: %lld bytes is more than the limit of %zu",
                            static_cast<long long>(st.st_size), kMaxFileSize);
        return std::nullopt;
    }
    // The buffer has the size found above, so bytes appended meanwhile are not read. An empty file
    // succeeds with no bytes.
    std::vector<uint8_t> data(size_t(st.st_size));
    const size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), file.get());
    if (got != data.size() || std::ferror(file.get())) {
        reportResourceError(error, kTag, full, "cannot read: %s",
                            std::ferror(file.get()) ? std::strerror(errno)
                                                    : "file shrank while reading");
        return std::nullopt;
    }
    return data;
}

std::optional<PlistValue> FileUtils::dictionaryWithContentsOfFile(const std::string& path,
                                                                  std::string* error) const
{
    const std::string full = fullPathForFilename(path);
    // An absolute path passes through the lookup in getFileData() unchanged.
    auto data = getFileData(full, error);
    if (!data) {
        return std::nullopt;
    }
    auto value = parsePlist(*data, full, error);
    if (value && !value->isDict()) {
        reportResourceError(error, kTag, full, "the property list's root is not a dictionary");
        return std::nullopt;
    }
    return value;
}

} // namespace pilo
