#pragma once

#include "engine/resources/plist.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pilo {

// Where the game's files are: the read-only asset folder and the writable folder.
// Names that are not absolute are looked up in the asset folder.
class FileUtils {
public:
    static FileUtils& instance();

    // Stored as an absolute path; empty means the current folder.
    void setAssetRoot(const std::string& dir);
    std::string assetRoot() const;

    // Absolute, ending with "/". Default $XDG_DATA_HOME/pilo/ (else ~/.local/share/pilo/),
    // PILO_DATA_DIR overrides it and setWritablePath overrides both; a relative folder is
    // taken from the current folder when it is set. The folder is created on first use;
    // when that fails the path is still returned and logged once.
    std::string writablePath();
    void setWritablePath(const std::string& dir);
    // A library inside an app has only the folder the app gives it: with this set no
    // folder is taken by default, and until one is given writablePath() is empty and
    // nothing may be written.
    void setWritableFolderRequired(bool required);
    bool hasWritableFolder();

    // Absolute paths as they are, other names under the asset root; the path is
    // returned whether or not the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;

    // The whole file, or null with a log line (missing, unreadable, not a regular
    // file, larger than maxFileSize). With `error` given the reason goes there instead
    // of the log, so that a caller can make one line of it.
    std::optional<std::vector<uint8_t>> getFileData(const std::string& path,
                                                    std::string* error = nullptr) const;
    // An XML property list whose root is a dictionary; null with a log line otherwise
    // (or the reason in `error`).
    std::optional<PlistValue> dictionaryWithContentsOfFile(const std::string& path,
                                                           std::string* error = nullptr) const;

    static constexpr size_t kMaxFileSize = size_t(64) << 20;

private:
    friend class EngineContext;
    FileUtils() = default;

    mutable std::mutex lock_;
    std::string assetRoot_;
    std::string writable_;
    bool writableChecked_ = false;
    bool writableRequired_ = false;
};

} // namespace pilo
