// The splash, the main menu and its banner against a loopback promotion server.
#include "common/settings_keys.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image.h"
#include "engine/resources/texture_cache.h"
#include "game/screens/screen_fixture.h"
#include "promotion_fixture.h"
#include "screens/kp_button.h"
#include "screens/menu_screen.h"
#include "screens/promotion_banner.h"
#include "screens/splash.h"

#include <filesystem>
#include <fstream>

namespace pilo::testing {
namespace {

using Reply = LoopbackHttpServer::Reply;
using namespace std::chrono_literals;

// The banner is centred on base point (160, 240), so at this size it covers x from 10 to 310 and y
// from 210 to 270. The tap points used below depend on that.
constexpr int kBannerWidth = 300;
constexpr int kBannerHeight = 60;

// The shade fills all four channels: 120 gives red, green, blue and alpha of 120 in each pixel.
// Tests that need the picture to load use this real PNG in place of arbitrary bytes.
std::string pngBytes(int w, int h, uint8_t shade)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, shade);
    const auto bytes = encodePng(rgba.data(), w, h);
    return {bytes.begin(), bytes.end()};
}

Reply body(std::string text)
{
    Reply r;
    r.body = std::move(text);
    return r;
}

// Adds a loopback promotion server to the common screen fixture. There is no SetUp: each test
// boots by itself, since some need another window size or several boots. The server outlives those
// boots, so its routes and hit counts carry over from round to round.
class PromotionScreensTest : public screens::ScreenTest {
protected:
    // Has to come before anything that uses the harness or the record. A test that wants other
    // limits sets them afterwards, because this puts the transfer limit back to 5 s.
    void bootWithServer(Size window = {320, 480})
    {
        bypassProxiesForLoopback();
        boot(window);
        setPromotionServerAddress(server.url("/promo"));
        PromotionLimits limits;
        limits.transferTimeout = 5s;
        setPromotionLimits(limits);
    }

    void TearDown() override
    {
        // Workers are stopped first, while the harness that the base class takes down is still
        // there.
        shutdownPromotionTransfers();
        setPromotionServerAddress("");
        setPromotionLimits({});
        screens::ScreenTest::TearDown();
    }

    template <class F> bool pump(F done) { return pumpFrames(*harness, done); }

    std::string writable(const std::string& name) const
    {
        return (harness->dataDir() / name).string();
    }
    static PromotionInfo& record() { return *GameStatus::sharedInstance()->promotion; }

    // A picture already downloaded by an earlier splash.
    void cachedPromotion(const std::string& name, const std::string& link)
    {
        // Needs a booted harness for the folder. File and record are both in place before a menu
        // is built, so the menu can show the banner without asking the service.
        const std::string path = writable(name);
        std::ofstream(path, std::ios::binary) << pngBytes(kBannerWidth, kBannerHeight, 90);
        record().imageUrl = server.url("/pic/" + name);
        record().imagePath = path;
        record().linkUrl = link;
    }

    // Looks at the direct children of the design node, in their order. A tagged child that is no
    // KpButton still counts, as a null entry.
    static std::vector<KpButton*> banners(const MainMenu* menu)
    {
        std::vector<KpButton*> found;
        for (const auto& c : menu->designNode->children()) {
            if (c->tag() == banner::kBannerTag) {
                found.push_back(dynamic_cast<KpButton*>(c.get()));
            }
        }
        return found;
    }

    // Base point (30, 240) is on the banner and off every menu button.
    void tapBanner() { harness->tapBase(30, 240); }
    void tapClose(const KpButton* picture)
    {
        // A failed ASSERT leaves this helper but not the test that called it, and it requires a
        // function returning void.
        const Node* close = picture->getChildByTag(banner::kCloseTag);
        ASSERT_NE(close, nullptr);
        tapNode(close);
    }
    // The point lies well below the banner, so the button can be pressed again while a banner is
    // showing.
    void pressMoreGames() { harness->tapBase(160, 118); }

    LoopbackHttpServer server;
};

TEST_F(PromotionScreensTest, SplashWaitsForTheDownloadThenTheMenuShowsTheBanner)
{
    bootWithServer();
    server.route("/promo/", body(server.url("/pic/spring.png") + "|http://shop.test/spring"));
    Reply picture = body(pngBytes(kBannerWidth, kBannerHeight, 120));
    // Well inside the splash's longest wait, in frames.
    picture.delay = 100ms;
    server.route("/pic/spring.png", picture);

    auto* splash = show<Splash>(ScreenId::Splash);
    ASSERT_NE(splash, nullptr);
    // The request is counted before the delayed picture goes out, so at this moment the download
    // is still running and the title has to be hidden.
    ASSERT_TRUE(pump([&] { return server.hits("/pic/spring.png") == 1; }));
    EXPECT_EQ(splash->designNode->getChildByTag(Splash::kTitleTag)->opacity(), 0)
        << "the title waits for the download";
    EXPECT_EQ(server.requests().front(), "/promo/?title=pilo&platform=android&lang=en");
    // The marker was written as false when the download started; a key that was never written
    // would read as -999.
    EXPECT_EQ(stored(keys::kDownloadComplete), 0);

    ASSERT_TRUE(pump([&] { return harness->screenAs<MainMenu>() != nullptr; }));
    auto* menu = harness->screenAs<MainMenu>();
    EXPECT_TRUE(std::filesystem::exists(writable("spring.png")));
    EXPECT_EQ(record().linkUrl, "http://shop.test/spring");
    const auto shown = banners(menu);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(showsFile(shown[0], writable("spring.png")));
    EXPECT_EQ(shown[0]->position(), menu->base(160, 240));
    EXPECT_EQ(shown[0]->zOrder(), banner::kBannerZ);
}

// A phone on a bad network: the splash goes on after its longest wait whatever the
// service does, and a banner that comes later shows on the menu.
TEST_F(PromotionScreensTest, ASlowServiceHoldsTheSplashNoLongerThanItsLongestWait)
{
    // Each case delays one stage, the reply or the picture. bannerComes tells whether the delayed
    // transfer still ends within its limit.
    struct Case {
        const char* what;
        std::chrono::milliseconds replyDelay, pictureDelay;
        bool bannerComes;
    };
    // Real time: the frames run about eight times faster than the clock here, so the
    // splash gives up after well under a second.
    const std::vector<Case> cases = {
        {"the reply is slow", 1500ms, 0ms, true},
        {"the picture is slow", 0ms, 1500ms, true},
        {"the reply never comes", 8000ms, 0ms, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        bootWithServer();
        PromotionLimits limits;
        // Set after the boot, which would overwrite it. 2 s lets the transfers delayed by 1.5 s
        // finish, but ends the reply delayed by 8 s.
        limits.transferTimeout = 2s; // what never comes ends sooner
        setPromotionLimits(limits);
        // A new name for each round keeps a picture fetched earlier from counting as cached.
        const std::string name = "late-" + std::to_string(++n) + ".png";
        Reply reply = body(server.url("/pic/" + name) + "|http://shop.test/late");
        reply.delay = c.replyDelay;
        server.route("/promo/", reply);
        Reply picture = body(pngBytes(kBannerWidth, kBannerHeight, 150));
        picture.delay = c.pictureDelay;
        server.route("/pic/" + name, picture);

        LogCapture log;
        ASSERT_NE(show<Splash>(ScreenId::Splash), nullptr) << c.what;
        // Time is measured in frames because the splash counts game time, which runs faster than
        // the clock here.
        const auto frames = Director::instance().frameCount();
        ASSERT_TRUE(pump([&] { return harness->screenAs<MainMenu>() != nullptr; })) << c.what;
        // The wait, the title's 2 s and the fade of 1.2 s.
        const float waited = float(Director::instance().frameCount() - frames) / 60;
        // With the 3 s named in the log line, the bound is 3 + 2 + 1.2 + 0.5 = 6.7 s, or 402
        // frames at 60 a second. The last half second is slack.
        EXPECT_LT(waited, Splash::kLongestWait + 2.0f + 1.2f + 0.5f) << c.what;
        EXPECT_TRUE(log.contains("has not answered in 3 s; going on to the menu")) << c.what;
        auto* menu = harness->screenAs<MainMenu>();
        // About 6.2 s of game time pass in some 0.8 s of real time, before a transfer delayed by
        // 1.5 s can end. On a machine that steps frames much more slowly, the banner could arrive
        // first and this check would fail.
        EXPECT_TRUE(banners(menu).empty()) << c.what << ": the banner came in time after all";

        if (c.bannerComes) {
            ASSERT_TRUE(pump([&] { return !banners(menu).empty(); })) << c.what;
            // The late banner has to join the menu already on screen; a rebuilt menu would be a
            // different object.
            ASSERT_EQ(harness->screenAs<MainMenu>(), menu) << c.what;
            const auto shown = banners(menu);
            ASSERT_EQ(shown.size(), 1u) << c.what;
            EXPECT_TRUE(showsFile(shown[0], writable(name))) << c.what;
            tapBanner();
            harness->step();
            ASSERT_EQ(host->events.size(), 1u) << c.what;
            EXPECT_EQ(host->events[0].second, "http://shop.test/late") << c.what;
        } else {
            // A missing banner proves something only once the worker has ended and a few more
            // frames have delivered its failed reply.
            ASSERT_TRUE(pump([] { return runningPromotionTransfers() == 0; })) << c.what;
            harness->step(10);
            EXPECT_TRUE(banners(menu).empty()) << c.what;
        }
        // Ends what is left of this round, so that no worker runs on into the next boot.
        shutdownPromotionTransfers();
    }
}

TEST_F(PromotionScreensTest, SplashWithTheCachedPictureStartsNoDownloadAndWritesNoMarker)
{
    bootWithServer();
    cachedPromotion("cached.png", "http://old.test/");
    // The same picture with a new link: the file is reused, while the link in the record has to
    // change.
    server.route("/promo/", body(server.url("/pic/cached.png") + "|http://shop.test/new"));
    ASSERT_NE(show<Splash>(ScreenId::Splash), nullptr);
    ASSERT_TRUE(pump([&] { return harness->screenAs<MainMenu>() != nullptr; }));
    EXPECT_EQ(server.hits("/pic/cached.png"), 0u);
    // -999 is the reading for a key that is not in the store, so nothing was written, not even
    // false.
    EXPECT_EQ(stored(keys::kDownloadComplete), -999);
    EXPECT_EQ(record().linkUrl, "http://shop.test/new");
    EXPECT_EQ(banners(harness->screenAs<MainMenu>()).size(), 1u);
}

TEST_F(PromotionScreensTest, ARelativeDataFolderKeepsTheCachedPicture)
{
    bootWithServer();
    // The destructor puts the working folder back even when an ASSERT leaves the test early.
    // Otherwise later tests in this process would start in this test's data folder.
    struct CurrentFolderRestored {
        std::filesystem::path saved = std::filesystem::current_path();
        ~CurrentFolderRestored() { std::filesystem::current_path(saved); }
    } restored;
    std::filesystem::current_path(harness->dataDir());
    FileUtils::instance().setWritablePath("relative-data"); // as --data-dir relative-data
    // Joined as plain text, so the writable path has to end in a separator. writable() would not
    // do here, as it uses the harness's own folder.
    const std::string path = FileUtils::instance().writablePath() + "cached.png";
    std::ofstream(path, std::ios::binary) << pngBytes(kBannerWidth, kBannerHeight, 90);
    record().imagePath = path;
    server.route("/promo/", body(server.url("/pic/cached.png") + "|http://shop.test/new"));

    ASSERT_NE(show<Splash>(ScreenId::Splash), nullptr);
    ASSERT_TRUE(pump([&] { return harness->screenAs<MainMenu>() != nullptr; }));
    EXPECT_EQ(server.hits("/pic/cached.png"), 0u) << "downloaded again";
    // Compared as text: the record has to keep the relative spelling of the path.
    EXPECT_EQ(record().imagePath, path);
    EXPECT_EQ(banners(harness->screenAs<MainMenu>()).size(), 1u);
}

TEST_F(PromotionScreensTest, SplashMovesOnWhenTheServiceOrThePictureFails)
{
    struct Case {
        const char* what;
        Reply reply;
        Reply picture;
    };
    Reply missing;
    missing.status = 404;
    Reply reset;
    reset.reset = true;
    // An empty Reply means status 200 with no reset. The last two cases use it for the promotion
    // reply, so there it is the picture that fails.
    const std::vector<Case> cases = {
        {"reply 404", missing, missing},
        {"reply reset", reset, missing},
        {"picture 404", {}, missing},
        {"picture reset", {}, reset},
    };
    for (const auto& c : cases) {
        bootWithServer();
        Reply reply = c.reply;
        // Only a reply meant to succeed gets a body naming the picture. After a failed reply there
        // is no address to fetch.
        if (reply.status == 200 && !reply.reset) {
            reply.body = server.url("/pic/gone.png") + "|http://shop.test/";
        }
        server.route("/promo/", reply);
        server.route("/pic/gone.png", c.picture);
        ASSERT_NE(show<Splash>(ScreenId::Splash), nullptr) << c.what;
        ASSERT_TRUE(pump([&] { return harness->screenAs<MainMenu>() != nullptr; })) << c.what;
        EXPECT_FALSE(std::filesystem::exists(writable("gone.png"))) << c.what;
        EXPECT_TRUE(banners(harness->screenAs<MainMenu>()).empty()) << c.what;
        shutdownPromotionTransfers();
    }
}

// A PNG whose header claims more pixels than any picture may have.
std::string pixelCountBomb()
{
    // Starts from a valid 4 x 4 picture, so that apart from the altered size the header stays well
    // formed.
    std::string png = pngBytes(4, 4, 50);
    // IHDR's width and height sit at bytes 16 to 23, its CRC (of type and data) at 29.
    for (int at : {16, 20}) {
        png[size_t(at)] = 0;
        png[size_t(at) + 1] = 1; // 65,536 x 65,536 pixels
        png[size_t(at) + 2] = 0;
        png[size_t(at) + 3] = 0;
    }
    // The checksum is computed anew over the 17 bytes from 12 to 28, four of type and thirteen of
    // data. With the old one a decoder could refuse the file for its checksum, and the pixel limit
    // would go untested.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= uint8_t(png[i]);
        for (int k = 0; k < 8; ++k) {
            // The bracket is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc = ~crc;
    for (int k = 0; k < 4; ++k) {
        // PNG stores numbers with the high byte first: k = 0 writes bits 24 to 31 at byte 29, and
        // k = 3 writes the lowest eight at byte 32.
        png[29 + size_t(k)] = char(crc >> (24 - 8 * k));
    }
    return png;
}

TEST_F(PromotionScreensTest, ACachedPictureThatDoesNotLoadIsRemovedAndFetchedAtTheNextStart)
{
    const std::string good = pngBytes(kBannerWidth, kBannerHeight, 120);
    // Three ways to fail: no PNG at all, a good header with half the data, and a sound header with
    // an excessive size.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", "this is no picture at all"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"too many pixels", pixelCountBomb()},
    };
    for (const auto& [what, bytes] : cases) {
        bootWithServer();
        // A name of its own: the server counts the fetches of each.
        const std::string name = std::string("spoilt-") + std::to_string(bytes.size()) + ".png";
        const std::string path = writable(name);
        // The record is left alone: a file under the expected name is enough for the splash to
        // treat the picture as cached.
        std::ofstream(path, std::ios::binary) << bytes;
        server.route("/promo/", body(server.url("/pic/" + name) + "|http://shop.test/"));
        server.route("/pic/" + name, body(good));

        LogCapture log;
        ASSERT_NE(show<Splash>(ScreenId::Splash), nullptr) << what;
        ASSERT_TRUE(pump([&] { return harness->screenAs<MainMenu>() != nullptr; })) << what;
        EXPECT_EQ(server.hits("/pic/" + name), 0u) << what << ": cached, so not fetched";
        EXPECT_TRUE(banners(harness->screenAs<MainMenu>()).empty()) << what;
        // The menu could not show the file, and its removal is what makes the next splash download
        // it. A spoilt file left in place would count as cached at each start.
        EXPECT_FALSE(std::filesystem::exists(path)) << what << ": kept";
        EXPECT_TRUE(log.contains("does not load; removed, to be fetched again")) << what;

        // The next start: its splash fetches the picture again and its menu shows it.
        GameStatus::sharedInstance()->isBannerShown = false;
        // With the flag above cleared, a new splash in the same process stands in for a fresh
        // start, and the menu after it may show a banner again.
        Director::instance().replaceScene(buildScreen(ScreenId::Splash));
        ASSERT_TRUE(pump([&] { return server.hits("/pic/" + name) == 1; })) << what;
        // The screen may still be the splash, hence the null check. The banner may also come after
        // the menu has opened, so the wait is for the banner itself.
        ASSERT_TRUE(pump([&] {
            auto* menu = harness->screenAs<MainMenu>();
            return menu && !banners(menu).empty();
        })) << what;
        EXPECT_TRUE(showsFile(banners(harness->screenAs<MainMenu>())[0], path)) << what;
        shutdownPromotionTransfers();
    }
}

TEST_F(PromotionScreensTest, BannerOnTheFirstMenuOnlyAndAgainAfterMoreGames)
{
    bootWithServer();
    cachedPromotion("promo.png", "http://shop.test/pilo");
    auto* menu = show<MainMenu>(ScreenId::Menu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(banners(menu).size(), 1u);
    const KpButton* first = banners(menu)[0];
    const Node* close = first->getChildByTag(banner::kCloseTag);
    ASSERT_NE(close, nullptr);
    // The position is in the banner's own coordinates: (300, 60) is the corner opposite its
    // origin.
    EXPECT_EQ(close->position(), Vec2(float(kBannerWidth), float(kBannerHeight)));
    EXPECT_EQ(close->zOrder(), banner::kBannerZ);

    // Back on the menu later in the same process: no banner.
    Director::instance().replaceScene(buildScreen(ScreenId::Menu));
    harness->step(2);
    // The scene was replaced, so the earlier menu and banner pointers must not be used from here
    // on.
    menu = harness->screenAs<MainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(banners(menu).empty());

    pressMoreGames();
    harness->step();
    EXPECT_EQ(banners(menu).size(), 1u);
    pressMoreGames(); // a second banner stacks on the first
    harness->step();
    const auto stacked = banners(menu);
    ASSERT_EQ(stacked.size(), 2u);
    EXPECT_EQ(stacked[0]->position(), stacked[1]->position());
    EXPECT_TRUE(server.requests().empty()) << "showing a banner asks the service nothing";
}

TEST_F(PromotionScreensTest, TappingTheBannerOpensItsLinkAndLeavesIt)
{
    bootWithServer();
    cachedPromotion("promo.png", "http://shop.test/pilo?from=menu");
    auto* menu = show<MainMenu>(ScreenId::Menu);
    ASSERT_NE(menu, nullptr);
    tapBanner();
    harness->step();
    ASSERT_EQ(host->events.size(), 1u);
    // The link reaches the host unchanged, query included.
    EXPECT_EQ(host->events[0], std::make_pair(std::string("openURL"),
                                              std::string("http://shop.test/pilo?from=menu")));
    ASSERT_EQ(banners(menu).size(), 1u);
    EXPECT_TRUE(server.requests().empty());
    // A tap is pressed and released in one frame; the banner does not stay darkened.
    harness->step(2);
    const KpButton* banner = banners(menu)[0];
    // White is the untinted colour, so both the banner and its close button are back to normal
    // after the tap.
    EXPECT_EQ(banner->color(), (Color3{255, 255, 255}));
    const auto* close = dynamic_cast<const Sprite*>(banner->getChildByTag(101));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->color(), (Color3{255, 255, 255}));
}

TEST_F(PromotionScreensTest, TheBannerTakesTapsOverTheMenuButtonsUnderIt)
{
    bootWithServer();
    cachedPromotion("promo.png", "http://shop.test/pilo");
    auto* menu = show<MainMenu>(ScreenId::Menu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(banners(menu).size(), 1u);
    // 226 is 14 below the banner's centre and inside its span of 210 to 270, so the point belongs
    // to both the banner and the button.
    harness->tapBase(160, 226); // the action button lies under the banner's middle
    // Gives a route wrongly taken by the menu some frames to begin, which the router check below
    // would then show.
    harness->stepSeconds(0.1f);
    ASSERT_EQ(host->events.size(), 1u);
    EXPECT_EQ(host->events[0].first, "openURL");
    EXPECT_TRUE(menu->router().isAvailable()) << "the menu took a route under the banner";
}

TEST_F(PromotionScreensTest, ClosingAsksForANewRecordAndShowsNoBannerUntilMoreGames)
{
    bootWithServer();
    cachedPromotion("promo.png", "http://shop.test/old");
    server.route("/promo/", body(server.url("/pic/next.png") + "|http://shop.test/next"));
    server.route("/pic/next.png", body(pngBytes(kBannerWidth, kBannerHeight, 200)));
    auto* menu = show<MainMenu>(ScreenId::Menu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(banners(menu).size(), 1u);

    // The capture starts before the tap, so the line that marks the end of the download cannot be
    // missed.
    LogCapture log;
    tapClose(banners(menu)[0]);
    harness->step();
    EXPECT_TRUE(banners(menu).empty());
    EXPECT_TRUE(host->events.empty());
    // The open menu shows nothing when the new picture arrives, so the log line serves as the
    // signal to wait for.
    ASSERT_TRUE(pump([&] { return log.contains("callback download complete"); }));
    EXPECT_EQ(server.hits("/promo/"), 1u);
    EXPECT_TRUE(std::filesystem::exists(writable("next.png")));
    EXPECT_EQ(record().imagePath, writable("next.png"));
    EXPECT_EQ(record().linkUrl, "http://shop.test/next");
    EXPECT_EQ(stored(keys::kDownloadComplete), 0);
    EXPECT_TRUE(banners(menu).empty()) << "the new record waits for the next banner";

    pressMoreGames();
    harness->step();
    const auto shown = banners(menu);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(showsFile(shown[0], writable("next.png")));
    // Checks that the new banner carries the new link too, not the old link with a new picture.
    tapBanner();
    harness->step();
    ASSERT_EQ(host->events.size(), 1u);
    EXPECT_EQ(host->events[0].second, "http://shop.test/next");
}

TEST_F(PromotionScreensTest, BannerPicturesKeepTheirOwnNamesOnLargeScreens)
{
    // Twice the base size in both directions. The downloaded picture has to be looked up by the
    // exact name it was saved under, here as on a small screen.
    bootWithServer({640, 960});
    cachedPromotion("promo.png", "http://shop.test/");
    auto* menu = show<MainMenu>(ScreenId::Menu);
    ASSERT_NE(menu, nullptr);
    const auto shown = banners(menu);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(showsFile(shown[0], writable("promo.png")));
    const auto* close = dynamic_cast<const Sprite*>(shown[0]->getChildByTag(banner::kCloseTag));
    EXPECT_TRUE(showsFile(close, "bt_close.png"));
}

} // namespace
} // namespace pilo::testing
