#include "host/script.h"
#include "options.h"

#include <gtest/gtest.h>

namespace pilo::desktop {
namespace {

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlankLines)
{
    std::string error;
    auto s = parseScript("# start\nwait 10\ntap 160 280\n\ndown 1.5 2\nmove 3 4 # drag\nup 3 4\n"
                         "key SPACE\nkeydown Left\nkeyup left\nscreenshot out/a.png\n",
                         error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->size(), 9u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ((*s)[0].kind, K::Wait);
    EXPECT_EQ((*s)[0].frames, 10);
    EXPECT_EQ((*s)[1].kind, K::Tap);
    EXPECT_FLOAT_EQ((*s)[1].x, 160);
    EXPECT_EQ((*s)[2].line, 5);
    EXPECT_FLOAT_EQ((*s)[2].x, 1.5f);
    EXPECT_EQ((*s)[5].text, "space");
    EXPECT_EQ((*s)[6].kind, K::KeyDown);
    EXPECT_EQ((*s)[6].text, "left");
    EXPECT_EQ((*s)[8].text, "out/a.png");
}

TEST(Script, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"wait 1\njump 3\n", "script line 2: unknown command 'jump'"},
                          Case{"wait -4\n", "script line 1: wait takes a number of frames"},
                          Case{"wait ten\n", "script line 1: wait takes a number of frames"},
                          Case{"\n\ntap 1\n", "script line 3: tap takes X Y in base units"},
                          Case{"tap 1 2 3\n", "script line 1: tap takes X Y in base units"},
                          Case{"key f13\n", "script line 1: key takes one key name"},
                          Case{"screenshot\n", "script line 1: screenshot takes one path"}}) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST(Options, FlagsAndTheirErrors)
{
    std::string error;
    const char* good[] = {"pilo",       "--window",     "640x960",  "--headless", "--frames",
                          "600",        "--screenshot", "menu.png", "--lang",     "ko",
                          "--autoplay", "--stage",      "7"};
    auto o = parseOptions(13, good, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 640);
    EXPECT_EQ(o->height, 960);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->screenshot, "menu.png");
    EXPECT_EQ(o->language, "ko");
    EXPECT_EQ(o->stage, 7);
    EXPECT_EQ(o->renderer, RendererKind::Auto);
    const char* sdl[] = {"pilo", "--renderer", "sdl"};
    ASSERT_TRUE(parseOptions(3, sdl, error));
    EXPECT_EQ(parseOptions(3, sdl, error)->renderer, RendererKind::Sdl);

    for (std::vector<const char*> bad : {std::vector<const char*>{"pilo", "--window", "big"},
                                         {"pilo", "--frames"},
                                         {"pilo", "--stage", "81"},
                                         {"pilo", "--renderer", "vulkan"},
                                         {"pilo", "--renderer"},
                                         {"pilo", "--bogus"}}) {
        EXPECT_FALSE(parseOptions(int(bad.size()), bad.data(), error)) << bad[1];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace pilo::desktop
