/*
 * Ties the flag table, the option parser, the help text and the manual page together, so that a
 * flag added in one place and forgotten in another fails here. The table drives the checks: its
 * names and aliases are parsed, looked up or searched for in the generated texts. The manual page
 * tests then take the escaping alone, and after that the finished page line by line.
 */
#include "flag_table.h"
#include "man_page.h"
#include "options.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace pilo::desktop {
namespace {

// A good value for each placeholder the table uses; a new placeholder must be added here.
const std::map<std::string_view, const char*> kSampleValues = {{"WxH", "640x960"},
                                                               {"N", "7"},
                                                               {"DIR", "/tmp/x"},
                                                               {"CODE", "ko"},
                                                               {"URL", "http://127.0.0.1:1/"},
                                                               {"PATH", "a.png"},
                                                               {"FILE", "s.txt"},
                                                               {"auto|gles|sdl", "sdl"},
                                                               {"HZ", "144"}};

TEST(FlagTable, EveryFlagParsesAndIsInTheHelpAndTheManualPage)
{
    const std::string help = usageText();
    const std::string man = manPage("1.2.3");
    for (const FlagEntry& f : flagTable()) {
        // The parser takes plain C strings and data() passes no length, so a name in the table has
        // to end in a null, as a literal does.
        std::vector<const char*> argv = {"pilo", f.name.data()};
        if (!f.value.empty()) {
            // The assertion leaves the test when the sample is missing, so at() below cannot
            // throw.
            ASSERT_TRUE(kSampleValues.count(f.value)) << f.name << " " << f.value;
            argv.push_back(kSampleValues.at(f.value));
        }
        std::string error;
        EXPECT_TRUE(parseOptions(int(argv.size()), argv.data(), error)) << f.name << ": " << error;
        EXPECT_NE(help.find(std::string(f.name)), std::string::npos) << f.name;
        // The page holds the escaped name, so --window is searched for as .B \-\-window.
        EXPECT_NE(man.find(std::string(".B ").append(roffEscape(f.name))), std::string::npos)
            << f.name;
        if (!f.value.empty()) {
            // With a count of 2 the flag is the last argument, and the parser must report the lack
            // of a value instead of reading on.
            std::vector<const char*> bare = {"pilo", f.name.data()};
            EXPECT_FALSE(parseOptions(2, bare.data(), error)) << f.name;
            EXPECT_EQ(error, std::string(f.name) + " needs a value");
        }
    }
}

TEST(FlagTable, NamesAreUniqueAndLookUpByAlias)
{
    std::map<std::string_view, int> seen;
    for (const FlagEntry& f : flagTable()) {
        // A new key starts at zero, so the first sighting gives 1 and a repeat gives 2. Names and
        // aliases share the map, so an alias equal to another flag's name fails too.
        EXPECT_EQ(++seen[f.name], 1) << f.name;
        if (!f.alias.empty()) {
            EXPECT_EQ(++seen[f.alias], 1) << f.alias;
        }
    }
    ASSERT_NE(findFlag("-h"), nullptr);
    EXPECT_EQ(findFlag("-h")->name, "--help");
    EXPECT_EQ(findFlag("--nope"), nullptr);
    EXPECT_EQ(findFlag("window"), nullptr);
}

TEST(FlagTable, OverlayFlagTurnsTheOverlayOn)
{
    std::string error;
    const char* argv[] = {"pilo", "--overlay"};
    auto o = parseOptions(2, argv, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->overlay);
    const char* none[] = {"pilo"};
    EXPECT_FALSE(parseOptions(1, none, error)->overlay);
}

TEST(ManPage, EscapesWhatRoffWouldReadAsMarkup)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A dot or quote is escaped only at the start of the text, where roff would take it for a
    // request; mid.dle stays as it is.
    for (const Case& c : {Case{"--window", "\\-\\-window"}, Case{".hidden", "\\&.hidden"},
                          Case{"'quoted", "\\&'quoted"}, Case{"a\\b", "a\\eb"},
                          Case{"mid.dle", "mid.dle"}, Case{"", ""}}) {
        EXPECT_EQ(roffEscape(c.in), c.out) << c.in;
    }
}

TEST(ManPage, HasTheSectionsAndNoStrayRequestLines)
{
    const std::string man = manPage("1.2.3");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(man.rfind(".TH PILO 6 \"\" \"pilo 1.2.3\"", 0), 0u);
    for (const char* section : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH OPTIONS\n", ".SH KEYS\n",
                                ".SH SCRIPTS\n", ".SH ENVIRONMENT\n", ".SH FILES\n"}) {
        EXPECT_NE(man.find(section), std::string::npos) << section;
    }
    // Every line that starts with a dot is one of the requests the page means to use.
    size_t start = 0;
    while (start < man.size()) {
        const size_t end = man.find('\n', start);
        // On a last line without a newline, end is npos; substr then stops at the end of the text,
        // and the step below ends the loop.
        const std::string line = man.substr(start, end - start);
        if (!line.empty() && line[0] == '.') {
            const std::string request = line.substr(0, line.find(' '));
            EXPECT_TRUE(request == ".TH" || request == ".SH" || request == ".TP" || request == ".B")
                << line;
        }
        start = end == std::string::npos ? man.size() : end + 1;
    }
}

} // namespace
} // namespace pilo::desktop
