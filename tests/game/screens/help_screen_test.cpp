/*
 * Checks which help picture is shown for a language and window size, and that the home button
 * leads back to the menu. The picture test runs once for each row of a table: it boots with that
 * row's window and language, opens the screen and looks at its background sprite. The home test
 * taps at a fixed place and waits for the menu to arrive.
 */
#include "screen_fixture.h"
#include "screens/help_screen.h"
#include "screens/menu_screen.h"

#include <ostream>

namespace pilo::testing::screens {
namespace {

struct PageCase {
    const char* language;
    Size window;
    const char* picture;
};

// GoogleTest finds this by argument type and uses it to print a failing row in readable form.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.language << " " << c.window.width << "x" << c.window.height;
}

class HelpPageTest : public ScreenTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(HelpPageTest, PageByLanguageAndTablet)
{
    const auto c = GetParam();
    boot(c.window, c.language);
    auto* help = show<Help>(ScreenId::Help);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->bgSprite, nullptr) << c.picture;
    EXPECT_TRUE(showsFile(help->bgSprite, c.picture)) << c.picture;
    EXPECT_EQ(help->bgSprite->position(), help->base(160, 240));
}

// Only Korean gets the Korean page; Japanese falls back to the English one.
INSTANTIATE_TEST_SUITE_P(Devices, HelpPageTest,
                         ::testing::Values(PageCase{"ko", {320, 480}, "help_kr.jpg"},
                                           PageCase{"ko", {768, 1024}, "help_kr-ipad.jpg"},
                                           PageCase{"en", {768, 1024}, "help_en-ipad.jpg"},
                                           PageCase{"en", {640, 960}, "help_en-hd.jpg"},
                                           PageCase{"ja", {320, 480}, "help_en.jpg"}));

class HelpTest : public ScreenTest {};

TEST_F(HelpTest, HomeClicksAndGoesBackToTheMenu)
{
    boot();
    ASSERT_NE(show<Help>(ScreenId::Help), nullptr);
    // Sounds from opening the screen are dropped, so the single click counted below comes from the
    // tap.
    AudioEngine::instance().clearHistory();
    harness->tapBase(245, 65);
    EXPECT_EQ(sounds("effect sound/button_click.mp3"), 1u);
    EXPECT_NE(waitFor<MainMenu>(), nullptr);
}

} // namespace
} // namespace pilo::testing::screens
