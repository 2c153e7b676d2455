/*
 * Shared helpers for the resource tests: a temporary folder, whole-file reading and writing, a
 * loop that drains a row reader, and a log capture. The folder and the capture work by lifetime,
 * taking effect in the constructor and undoing it in the destructor, so a test that returns early
 * on a failed assertion still cleans up.
 */
#pragma once

#include "engine/log.h"
#include "engine/resources/picture_rows.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace pilo::test {

// A fresh folder per test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the X characters in place, so it needs a writable string that this
        // object owns.
        std::string pattern = (std::filesystem::temp_directory_path() / "pilo-res-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) {
            path_ = made;
        }
    }
    ~TempDir()
    {
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Truncating replaces an existing file completely, so a shorter text leaves no old tail.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> readBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every row in order, then the end of the file: the rows as one picture, or nothing
// with the reason the reader gave.
inline std::optional<std::vector<uint8_t>> readAllRows(PictureRowReader& rows, std::string& reason)
{
    std::vector<uint8_t> all;
    for (int y = 0; y < rows.height(); ++y) {
        // A null row does not stop the loop. The failure is left to finish(), which decides the
        // result and supplies the reason, so a partial picture is not returned.
        if (const uint8_t* row = rows.row(y)) {
            all.insert(all.end(), row, row + size_t(rows.width()) * 4);
        }
    }
    if (!rows.finish(reason)) {
        return std::nullopt;
    }
    return all;
}

// Collects log lines while alive.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string text;
    };

    LogCapture()
    {
        // The sink holds this object's address, which is why copying is deleted below.
        setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
            lines_.push_back({level, tag, text});
        });
    }
    // Leaves an empty sink instead of the one set before. With two captures in one scope, check
    // the outer one before creating the inner.
    ~LogCapture() { setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    // Whether one error line holds every one of the given pieces.
    bool hasError(std::initializer_list<std::string> pieces) const
    {
        for (const auto& l : lines_) {
            if (l.level != LogLevel::Error) {
                continue;
            }
            bool all = true;
            for (const auto& p : pieces) {
                all = all && l.text.find(p) != std::string::npos;
            }
            if (all) {
                return true;
            }
        }
        return false;
    }

    std::string dump() const
    {
        std::string s;
        for (const auto& l : lines_) {
            s += l.tag + ": " + l.text + "\n";
        }
        return s;
    }

private:
    std::vector<Line> lines_;
};

} // namespace pilo::test
