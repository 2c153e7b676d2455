#pragma once

#include "options.h"

#include <span>
#include <string>
#include <string_view>

namespace pilo::desktop {

// One command-line flag. `--help` and the manual page are both written from this table
// and the parser reads it too, so the three cannot disagree.
struct FlagEntry {
    std::string_view name;    // "--window"
    std::string_view alias;   // "-h", or empty
    std::string_view value;   // placeholder of the value ("WxH"); empty for a switch
    std::string_view summary; // the --help line
    std::string_view detail;  // more for the manual page; may be empty
    // Stores the flag; false with `error` set when the value is bad.
    bool (*apply)(Options& options, std::string_view value, std::string& error);
};

// Lines of prose that both texts carry: keys, script commands, environment, files.
struct TopicLine {
    std::string_view term;
    std::string_view meaning;
};

std::span<const FlagEntry> flagTable();
std::span<const TopicLine> keyTable();
std::span<const TopicLine> scriptTable();
std::span<const TopicLine> environmentTable();
std::span<const TopicLine> fileTable();

// The flag of that name or alias; null when there is none.
const FlagEntry* findFlag(std::string_view name);

} // namespace pilo::desktop
