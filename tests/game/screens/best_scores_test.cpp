// The desktop's own best scores: the top ten kept with dates, and the screen HIGH
// SCORE opens there, with its pages of stage grades and times.
#include "common/focus_ring.h"
#include "common/local_scores.h"
#include "common/settings_keys.h"
#include "screen_fixture.h"
#include "screens/best_scores_screen.h"
#include "screens/menu_screen.h"

namespace pilo::testing::screens {
namespace {

// Checks the local top ten kept in the settings store and the screen that pages through it. The
// store tests record scores through local_scores and read them back, while the screen tests
// compare a desktop host with the default recording host, since the host decides where HIGH SCORE
// leads and whether MORE GAMES can be focused. The desktop host replaces the one in place after
// boot, so boot has to come first.
class DesktopHost : public RecordingHost {
public:
    bool isDesktop() const override { return true; }
};

class BestScoresTest : public ScreenTest {
protected:
    void bootDesktop()
    {
        boot();
        setHostServices(std::make_unique<DesktopHost>());
        // The recording host has just been replaced, so the fixture's pointer to it must not be
        // used any more; desktop tests check screens instead of host events.
        host = nullptr;
    }
    static std::vector<int> scores()
    {
        std::vector<int> out;
        for (const auto& e : local_scores::topTen(store())) {
            out.push_back(e.score);
        }
        return out;
    }
};

TEST_F(BestScoresTest, TheTopTenKeepsTheBestTenWithTheirDatesAcrossARestart)
{
    boot();
    // Six scores go in and four stay: 0 and -7 are not kept. The date varies with the score, so
    // 900 is stored with 20261210.
    for (int s : {500, 0, 300, -7, 900, 300}) {
        local_scores::record(store(), s, 20261201 + s / 100);
    }
    EXPECT_EQ(scores(), (std::vector<int>{900, 500, 300, 300}));
    // An equal score goes after the older one.
    EXPECT_EQ(local_scores::topTen(store())[2].date, 20261204);
    // Adds 1001 to 1010, which fill all ten places and push out the four earlier scores.
    for (int s = 1; s <= 10; ++s) {
        local_scores::record(store(), 1000 + s, 20261224);
    }
    EXPECT_FALSE(local_scores::record(store(), 900, 20261225)) << "below the tenth";
    // Closing first makes the next read come from the file instead of from anything held in
    // memory.
    store().close(); // what is on disk
    const auto kept = local_scores::topTen(store());
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.front().score, 1010);
    EXPECT_EQ(kept.back().score, 1001);
    EXPECT_EQ(kept.back().date, 20261224);
}

TEST_F(BestScoresTest, AnOddStoredDateIsShownAsNone)
{
    boot();
    // Writes the raw keys directly, because the aim is a stored date that is no calendar day. It
    // reads back as 0, which the screen shows as a dash.
    store().setIntegerForKey("DESKTOP_TOP_SCORE_1", 50);
    store().setIntegerForKey("DESKTOP_TOP_DATE_1", -3);
    const auto kept = local_scores::topTen(store());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].date, 0);
    EXPECT_EQ(BestScores::dateText(kept[0].date), "-");
    EXPECT_EQ(BestScores::dateText(20260305), "2026-03-05");
    EXPECT_EQ(BestScores::timeText(45), "45s");
}

TEST_F(BestScoresTest, HighScoreOpensItOnTheDesktopAndMoreGamesIsOutOfUse)
{
    bootDesktop();
    auto* menu = show<MainMenu>(ScreenId::Menu);
    harness->step();
    const auto entries = focus::entriesOf(*menu);
    ASSERT_EQ(entries.size(), 5u) << "MORE GAMES is no stop for the focus";
    entries[2].press(); // HIGH SCORE
    EXPECT_NE(waitFor<BestScores>(), nullptr);
}

TEST_F(BestScoresTest, OtherHostsKeepTheirLeaderboardAndMoreGames)
{
    boot();
    auto* menu = show<MainMenu>(ScreenId::Menu);
    harness->step();
    const auto entries = focus::entriesOf(*menu);
    ASSERT_EQ(entries.size(), 6u);
    // The same third entry as on the desktop, but here it goes to the host's leaderboard.
    entries[2].press();
    EXPECT_EQ(host->rankings, std::vector<int>{0});
}

TEST_F(BestScoresTest, PagesTurnWithinTheFiveAndTheArrowsFollow)
{
    bootDesktop();
    auto* page = show<BestScores>(ScreenId::BestScores);
    harness->step();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->prevPageItem()->isVisible());
    auto entries = focus::entriesOf(*page);
    // The hidden previous arrow is not a focus stop on the first page.
    ASSERT_EQ(entries.size(), 2u) << "the next arrow and home";
    // Ten steps are more than there are pages, so showPage must ignore or clamp requests past the
    // last one.
    for (int i = 0; i < 10; ++i) {
        page->showPage(page->page() + 1);
    }
    EXPECT_EQ(page->page(), BestScores::kPageCount - 1);
    EXPECT_FALSE(page->nextPageItem()->isVisible());
    EXPECT_TRUE(page->prevPageItem()->isVisible());
    page->goBack();
    EXPECT_NE(waitFor<MainMenu>(), nullptr);
}

} // namespace
} // namespace pilo::testing::screens
