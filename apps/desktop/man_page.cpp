/*
 * Builds the manual page as one roff string, section by section. The options come from flagTable
 * and the keys, script, environment and file sections from their own tables through paragraphs.
 * Table text passes through roffEscape, while the fixed text is written with its escapes already
 * in place.
 */
#include "man_page.h"

#include "flag_table.h"

namespace pilo::desktop {
namespace {

// Each entry becomes a .TP item: the bold term on one line, its meaning on the next.
void paragraphs(std::string& out, std::span<const TopicLine> lines)
{
    for (const TopicLine& l : lines) {
        out += ".TP\n.B ";
        out += roffEscape(l.term);
        out += '\n';
        out += roffEscape(l.meaning);
        out += '\n';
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
        // The zero-width \& shields only the first character, so the text should be a single line.
        // For example, .5-x becomes \&.5\-x.
        out.insert(0, "\\&");
    }
    return out;
}

std::string manPage(std::string_view version)
{
    std::string out;
    out += ".TH PILO 6 \"\" \"pilo ";
    out += roffEscape(version);
    out += "\" \"Games\"\n";
    out += ".SH NAME\npilo \\- falling\\-block puzzle game\n";
    out += ".SH SYNOPSIS\n.B pilo\n[\\fIoptions\\fR]\n";
    out += ".SH DESCRIPTION\n"
           "Blocks of one to three cells fall into a board of 18 rows by 10 columns; move and "
           "turn them, drop them, hold one aside, and clear full lines.\n"
           ".B Classic\nclimbs levels without end;\n.B Action\n"
           "is 80 timed stages, each starting from a preset board.\n";
    out += ".SH OPTIONS\n";
    for (const FlagEntry& f : flagTable()) {
        out += ".TP\n.B ";
        out += roffEscape(f.name);
        // The line is already bold from .B, so the comma drops to roman and the alias turns bold
        // again. A flag --window with the value WxH and no alias gives .B \-\-window \fIWxH\fR.
        if (!f.alias.empty()) {
            out += "\\fR, \\fB";
            out += roffEscape(f.alias);
        }
        if (!f.value.empty()) {
            out += " \\fI";
            out += roffEscape(f.value);
            out += "\\fR";
        }
        out += '\n';
        out += roffEscape(f.summary);
        // The summary gets its full stop only when a detail sentence follows it.
        out += f.detail.empty() ? "\n" : ".\n";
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
