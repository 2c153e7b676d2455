#include "man_page.h"

#include "flag_table.h"

namespace pilo::desktop {
namespace {

void paragraphs(std::string& out, std::span<const TopicLine> lines)
{
    for (const TopicLine& l : lines) {
        out += ".TP\n.B " + roffEscape(l.term) + "\n" + roffEscape(l.meaning) + "\n";
    }
}

} // namespace

std::string roffEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // A line that starts with a dot or an apostrophe would be read as a request.
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

std::string manPage(std::string_view version)
{
    std::string out;
    out += ".TH PILO 6 \"\" \"pilo " + roffEscape(version) + "\" \"Games\"\n";
    out += ".SH NAME\npilo \\- falling\\-block puzzle game\n";
    out += ".SH SYNOPSIS\n.B pilo\n[\\fIoptions\\fR]\n";
    out += ".SH DESCRIPTION\n"
           "Blocks of one to three cells fall into a board of 18 rows by 10 columns; move and "
           "turn them, drop them, hold one aside, and clear full lines.\n"
           ".B Classic\nclimbs levels without end;\n.B Action\n"
           "is 80 timed stages, each starting from a preset board.\n";
    out += ".SH OPTIONS\n";
    for (const FlagEntry& f : flagTable()) {
        out += ".TP\n.B " + roffEscape(f.name);
        if (!f.alias.empty()) {
            out += "\\fR, \\fB" + roffEscape(f.alias);
        }
        if (!f.value.empty()) {
            out += " \\fI" + roffEscape(f.value) + "\\fR";
        }
        out += "\n" + roffEscape(f.summary) + (f.detail.empty() ? "" : ".") + "\n";
        if (!f.detail.empty()) {
            out += roffEscape(f.detail) + "\n";
        }
    }
    out += ".SH KEYS\n";
    paragraphs(out, keyTable());
    out += ".SH SCRIPTS\nA script given to\n.B \\-\\-script\nhas one command a line; "
           "lines starting with # are comments.\n";
    paragraphs(out, scriptTable());
    out += ".SH ENVIRONMENT\n";
    paragraphs(out, environmentTable());
    out += ".SH FILES\n";
    paragraphs(out, fileTable());
    return out;
}

} // namespace pilo::desktop
