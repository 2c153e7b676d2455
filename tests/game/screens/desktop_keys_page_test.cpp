// What the desktop shows of the keys: the keys page of help and the pause panel's hint
// carry the player's own bindings; other hosts show neither.
#include "../play/play_screen_fixture.h"
#include "common/desktop_settings.h"
#include "common/focus_ring.h"
#include "screen_fixture.h"
#include "screens/help_screen.h"

namespace pilo::testing {
namespace {

class DesktopHost : public screens::RecordingHost {
public:
    bool isDesktop() const override { return true; }
};

// Searches the tree depth first for a sprite that uses the cached texture of this file. Visibility
// is not looked at, so a hidden sprite still counts, and a file with no cached texture gives false
// without a search.
bool showsPicture(const Node* root, const std::string& file)
{
    const Texture* t = TextureCache::instance().textureForKey(file);
    if (!t) {
        return false;
    }
    // Textures are compared by pointer, so the sprite must use the very texture the cache holds.
    if (auto* s = dynamic_cast<const Sprite*>(root); s && s->texture() == t) {
        return true;
    }
    for (const auto& c : root->children()) {
        if (showsPicture(c.get(), file)) {
            return true;
        }
    }
    return false;
}

// Gives the full path, the form in which showsPicture is asked for a texture.
std::string asset(const std::string& name)
{
    return FileUtils::instance().fullPathForFilename(name);
}

class KeysPage : public screens::ScreenTest {
protected:
    Help* openHelp(bool desktop)
    {
        boot();
        if (desktop) {
            setHostServices(std::make_unique<DesktopHost>());
            // The fixture's pointer is cleared along with the change of host, so tests must not
            // use it after this.
            host = nullptr;
        }
        Help* help = show<Help>(ScreenId::Help);
        harness->step();
        return help;
    }
};

TEST_F(KeysPage, ListsTheBoundKeysAndGoesBack)
{
    DesktopSettings s;
    s.bind(KeyAction::HardDrop, "z");
    boot();
    // Help is never handed these settings; the binding reaches it through the store, so it is
    // saved before the screen opens.
    s.save(SettingsStore::instance());
    setHostServices(std::make_unique<DesktopHost>());
    host = nullptr;
    Help* help = show<Help>(ScreenId::Help);
    harness->step();
    ASSERT_EQ(focus::entriesOf(*help).size(), 2u) << "the keys button and home";

    help->toggleKeysPage();
    ASSERT_TRUE(help->showsKeysPage());
    EXPECT_TRUE(showsPicture(help, asset("key_z.png")));
    // Hard drop now shows z, and the space picture must not appear beside it.
    EXPECT_FALSE(showsPicture(help, asset("key_space.png")));
    EXPECT_TRUE(showsPicture(help, asset("help_keys_en.jpg")));
    // And the program's own: R restarts a game, escape on the menu quits.
    EXPECT_TRUE(showsPicture(help, asset("key_r.png")));
    EXPECT_TRUE(showsPicture(help, asset("key_escape.png")));

    help->toggleKeysPage();
    EXPECT_FALSE(help->showsKeysPage());
    // As the search ignores visibility, this proves the key picture has left the tree or changed
    // its texture, not that it was merely hidden.
    EXPECT_FALSE(showsPicture(help, asset("key_z.png")));
    EXPECT_TRUE(showsPicture(help, asset("help_en.jpg")));
}

TEST_F(KeysPage, KoreanHasItsOwnPage)
{
    boot({320, 480}, "ko");
    setHostServices(std::make_unique<DesktopHost>());
    host = nullptr;
    Help* help = show<Help>(ScreenId::Help);
    help->toggleKeysPage();
    // The language code is "ko" but the picture's suffix is "kr".
    EXPECT_TRUE(showsPicture(help, asset("help_keys_kr.jpg")));
}

TEST_F(KeysPage, OtherHostsKeepTheHomeButtonAlone)
{
    Help* help = openHelp(false);
    // One entry against the desktop's two: the keys button is the one left out.
    EXPECT_EQ(focus::entriesOf(*help).size(), 1u);
}

using PauseHint = PlayScreen;

TEST_F(PauseHint, TheDesktopPausePanelNamesThePauseKey)
{
    DesktopSettings s;
    s.bind(KeyAction::Pause, "q");
    // Saved before play starts, so the pause panel finds q as the pause key when it opens.
    s.save(SettingsStore::instance());
    setHostServices(std::make_unique<DesktopHost>());
    PlayLayer* p = startPlay();
    p->panels().selPauseMenu();
    EXPECT_TRUE(showsPicture(p->panels().popupLayer(), asset("key_q.png")));
    EXPECT_TRUE(showsPicture(p->panels().popupLayer(), asset("hint_resume_en.png")));
}

TEST_F(PauseHint, OtherHostsShowNoHint)
{
    PlayLayer* p = startPlay();
    p->panels().selPauseMenu();
    // Only the popup layer is searched, for both parts of the hint: the key's picture and the
    // resume text.
    EXPECT_FALSE(showsPicture(p->panels().popupLayer(), asset("key_p.png")));
    EXPECT_FALSE(showsPicture(p->panels().popupLayer(), asset("hint_resume_en.png")));
}

} // namespace
} // namespace pilo::testing
