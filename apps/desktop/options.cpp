#include "options.h"

#include "flag_table.h"

#include <algorithm>

namespace pilo::desktop {
namespace {

std::string flagColumn(const FlagEntry& f)
{
    std::string s = "  ";
    s += f.name;
    if (!f.alias.empty()) {
        s += ", ";
        s += f.alias;
    }
    if (!f.value.empty()) {
        s += ' ';
        s += f.value;
    }
    return s;
}

void appendColumns(std::string& out, const std::string& left, std::string_view right, size_t width)
{
    out += left;
    out.append(left.size() < width ? width - left.size() : 1, ' ');
    out += right;
    out += '\n';
}

void appendTopic(std::string& out, std::string_view title, std::span<const TopicLine> lines)
{
    size_t width = 0;
    for (const TopicLine& l : lines) {
        width = std::max(width, l.term.size() + 4);
    }
    out += title;
    out += ":\n";
    for (const TopicLine& l : lines) {
        std::string term = "  ";
        term += l.term;
        appendColumns(out, term, l.meaning, width);
    }
}

} // namespace

std::string usageText()
{
    std::string out = "usage: pilo [options]\n";
    size_t width = 0;
    for (const FlagEntry& f : flagTable()) {
        width = std::max(width, flagColumn(f).size() + 2);
    }
    for (const FlagEntry& f : flagTable()) {
        appendColumns(out, flagColumn(f), f.summary, width);
    }
    appendTopic(out, "Keys", keyTable());
    appendTopic(out, "Script commands", scriptTable());
    return out;
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const FlagEntry* f = findFlag(a);
        if (!f) {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
        std::string_view value;
        if (!f->value.empty()) {
            if (i + 1 >= argc) {
                error = std::string(f->name) + " needs a value";
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (!f->apply(o, value, error)) {
            return std::nullopt;
        }
    }
    return o;
}

} // namespace pilo::desktop
