/*
 * Drives the promotion client against the loopback server. A test scripts the server's replies,
 * starts a request or a download through the probe, then steps frames until the probe's shared
 * counters reach an expected number. The checks read the last response, the shared promotion
 * record, the writable folder and the server's list of received targets. The counters and hit
 * counts grow over a whole test, so loops wait for a rising count and compare hits with an earlier
 * reading. Routes, limits and record fields have to be set before the transfer that uses them
 * starts.
 */
#include "common/promotion/transfer_library.h"
#include "common/settings_keys.h"
#include "engine/device.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/settings_store.h"
#include "promotion_fixture.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace pilo::testing {
namespace {

using Reply = LoopbackHttpServer::Reply;
using namespace std::chrono_literals;

Reply body(std::string text)
{
    Reply r;
    r.body = std::move(text);
    return r;
}

// Whether the marker was written at all: a missing key reads as the default given.
bool storedMarker(bool missing)
{
    auto& store = SettingsStore::instance();
    store.close();
    // With true as the default, a result of false proves that false was stored. A result of true
    // is weaker: the key is missing, or true was stored.
    return store.getBoolForKey(keys::kDownloadComplete, missing);
}

class PromotionClientTest : public PromotionTest {};

TEST_F(PromotionClientTest, RequestAddressCarriesThePlatformAndTheLanguageCode)
{
    // The fixture's address ends in "/promo"; the client adds the slash and the query, and the
    // server looks up the path without its query.
    server.route("/promo/", body(""));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ko", "ko"}, {"zh", "zh"}, {"ja", "ja"}, {"ar", "ar"},
        {"en", "en"}, {"fr", "en"}, {"", "en"},
    };
    // The reply counter is never reset, so the third language waits for three replies. Each round
    // has to wait before the next one asks, because a screen may have one request under way at a
    // time.
    int n = 0;
    for (const auto& [language, code] : cases) {
        setCurrentLanguage(language);
        ASSERT_TRUE(probe->request()) << language;
        ASSERT_TRUE(waitForReply(++n)) << language;
        EXPECT_EQ(server.requests().back(), "/promo/?title=pilo&platform=android&lang=" + code)
            << language;
        EXPECT_EQ(probe->lastClient, probe.get());
        EXPECT_TRUE(probe->lastResponse->succeeded());
        EXPECT_EQ(probe->lastResponse->statusCode(), 200);
    }
}

// Whether a library whose file name holds `name` is mapped into this process.
bool mapped(const std::string& name)
{
    // Linux lists the mapped files here, a line for each mapping. If the file cannot be opened the
    // loop does not run and the result is false.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A player without a promotion service never has libcurl and its TLS stack in memory.
TEST_F(PromotionClientTest, TheTransferLibraryComesWithTheFirstRequest)
{
    // The strict check needs a process in which the library is not yet loaded, so both signs are
    // read before the request. Run after other tests of this suite, the weaker branch is normally
    // the one taken.
    if (!mapped("libcurl") && !promotion::transferLibraryLoaded()) {
        server.route("/promo/", body(""));
        ASSERT_TRUE(probe->request());
        ASSERT_TRUE(waitForReply(1));
        EXPECT_TRUE(promotion::transferLibraryLoaded());
        EXPECT_TRUE(mapped("libcurl"));
    } else {
        // Linked in (a build that does not open it at run time), or an earlier test of
        // this process asked already.
        EXPECT_TRUE(promotion::transferLibrary() != nullptr);
    }
}

TEST_F(PromotionClientTest, ReplyRuleTakesExactlyTwoFields)
{
    struct Case {
        std::string body;
        bool taken;
        std::string image;
        std::string link;
    };
    // One separator with text on both sides is taken, and a single trailing "|" is tolerated. So
    // "a|b|" counts as two fields, while "a|b|extra" counts as three and is refused, as is a lone
    // field or an empty body.
    const std::vector<Case> cases = {
        {"http://cdn.test/pic/a.png|http://shop.test/a", true, "http://cdn.test/pic/a.png",
         "http://shop.test/a"},
        {"http://cdn.test/pic/b.png|http://shop.test/b|", true, "http://cdn.test/pic/b.png",
         "http://shop.test/b"},
        {"banner.png|http://shop.test/c", true, "banner.png", "http://shop.test/c"},
        {"http://cdn.test/pic/d.png", false, "", ""},
        {"http://cdn.test/pic/e.png|http://shop.test/e|extra", false, "", ""},
        {"", false, "", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Old values go in before each round, so that an ignored reply can be seen to leave them
        // alone and a taken one to replace them.
        record() = PromotionInfo{};
        record().imageUrl = "http://old.test/old.png";
        record().imagePath = writable("old.png");
        record().linkUrl = "http://old.test/";
        server.route("/promo/", body(c.body));
        ASSERT_TRUE(probe->request());
        ASSERT_TRUE(waitForReply(++n));
        // The probe's handleReplies is off here, so its callback merely keeps the response. The
        // rule is applied by hand, and no download starts even when the outcome asks for one.
        const ReplyOutcome outcome = applyPromotionReply(probe->lastResponse, record(),
                                                         FileUtils::instance().writablePath());
        if (c.taken) {
            EXPECT_EQ(outcome, ReplyOutcome::DownloadNeeded) << c.body;
            EXPECT_EQ(record().imageUrl, c.image);
            // The local path is the writable folder plus the name derived from the address.
            // "banner.png", which has no folder part, is its own name.
            EXPECT_EQ(record().imagePath, writable(*pictureFileName(c.image)));
            EXPECT_EQ(record().linkUrl, c.link);
        } else {
            EXPECT_EQ(outcome, ReplyOutcome::Ignored) << c.body;
            EXPECT_EQ(record().imageUrl, "http://old.test/old.png");
            EXPECT_EQ(record().linkUrl, "http://old.test/");
        }
    }
}

TEST_F(PromotionClientTest, CachedPictureStartsNoDownloadAndWritesNothing)
{
    // A file of the right name is enough to count as cached. These bytes are no picture, so the
    // client cannot be judging the content at this point.
    writeFile(writable("cached.png"), "already here");
    server.route("/promo/", body(replyFor("/pic/cached.png", "http://shop.test/")));
    probe->handleReplies = true;
    ASSERT_TRUE(probe->request());
    ASSERT_TRUE(waitForReply());
    EXPECT_FALSE(probe->downloadStarted);
    EXPECT_EQ(record().imagePath, writable("cached.png"));
    // A download started by mistake gets time to reach the server before the counts below are
    // read.
    harness->stepSeconds(0.5f);
    EXPECT_EQ(server.hits("/pic/cached.png"), 0u);
    EXPECT_EQ(*probe->downloads, 0);
    EXPECT_EQ(readFile(writable("cached.png")), "already here");
    EXPECT_TRUE(storedMarker(true)) << "isDownloadComplete was written";
}

TEST_F(PromotionClientTest, MissingPictureIsDownloadedIntoTheWritableFolderAndCalledBack)
{
    const std::string picture(50000, '\x7f');
    server.route("/promo/", body(replyFor("/pic/fresh.png", "http://shop.test/fresh")));
    server.route("/pic/fresh.png", body(picture));
    probe->handleReplies = true;
    LogCapture log;
    ASSERT_TRUE(probe->request());
    ASSERT_TRUE(waitForReply());
    EXPECT_TRUE(probe->downloadStarted);
    // Read between the reply and the end of the download: false is already in the store once the
    // download has started.
    EXPECT_FALSE(storedMarker(true));
    ASSERT_TRUE(waitForDownload());

    EXPECT_EQ(readFile(writable("fresh.png")), picture);
    // An exact listing also shows that no temporary file stays beside the picture.
    EXPECT_EQ(writtenFiles(), std::vector<std::string>{"fresh.png"});
    EXPECT_TRUE(record().downloadComplete);
    EXPECT_TRUE(log.contains("end download"));
    EXPECT_EQ(server.userAgents().back(), "libcurl-agent/1.0");
}

TEST_F(PromotionClientTest, FailedDownloadsLeaveNoFileAndStillCallBack)
{
    PromotionLimits limits;
    // Both limits are well clear of the scripted cases: 400 ms against a delay of 5 s, and 64 KiB
    // against a body of 1 MiB. TearDown puts the defaults back.
    limits.transferTimeout = 400ms;
    limits.maxPictureBytes = 64 * 1024;
    setPromotionLimits(limits);

    struct Case {
        std::string name;
        Reply reply;
    };
    Reply notFound;
    notFound.status = 404;
    notFound.body = "no such picture, but a body all the same";
    Reply redirect; // to a picture that exists: the download follows no redirect
    redirect.status = 302;
    redirect.location = server.url("/pic/real.png");
    Reply reset;
    reset.reset = true;
    Reply slow = body("late picture");
    slow.delay = 5s;
    Reply oversized;
    oversized.generatedBodyBytes = 1024 * 1024;
    // With a Content-Length the size is known from the header. Without one, the excess shows up
    // only while the bytes arrive, so the limit has to hold on both paths.
    Reply oversizedUnannounced = oversized;
    oversizedUnannounced.sendContentLength = false;
    Reply cutShort = body("only part of it");
    // The body has 15 bytes but 1000 are announced, so the connection ends in the middle of the
    // transfer. The 15 bytes received must not pass for a whole picture.
    cutShort.announcedBodyBytes = 1000;
    server.route("/pic/real.png", body("the real picture"));
    const std::vector<Case> cases = {
        {"status404.png", notFound},  {"redirected.png", redirect},
        {"reset.png", reset},         {"slow.png", slow},
        {"oversized.png", oversized}, {"unannounced.png", oversizedUnannounced},
        {"cut-short.png", cutShort},
    };
    int n = 0;
    for (const auto& c : cases) {
        server.route("/pic/" + c.name, c.reply);
        // A download takes its address and its target from the record, so filling the two fields
        // replaces a promotion request.
        record().imageUrl = server.url("/pic/" + c.name);
        record().imagePath = writable(c.name);
        ASSERT_TRUE(probe->download()) << c.name;
        ASSERT_TRUE(waitForDownload(++n)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(writable(c.name))) << c.name;
        // The folder has to be empty, which also catches a partial file left under some other
        // name.
        EXPECT_TRUE(writtenFiles().empty()) << c.name;
    }
    EXPECT_EQ(server.hits("/pic/real.png"), 0u);
}

TEST_F(PromotionClientTest, SlowServerEndsAtTheTransferLimitAndTheReplyIsStillDelivered)
{
    PromotionLimits limits;
    limits.transferTimeout = 300ms;
    setPromotionLimits(limits);
    Reply slow = body(replyFor("/pic/late.png", "http://shop.test/"));
    slow.delay = 10s;
    server.route("/promo/", slow);
    ASSERT_TRUE(probe->request());
    ASSERT_TRUE(waitForReply());
    // With no status line received the status is -1. succeeded() is still true after this timeout,
    // so the status, the empty body and the error text are what mark the failure.
    EXPECT_EQ(probe->lastResponse->statusCode(), -1);
    EXPECT_TRUE(probe->lastResponse->body().empty());
    EXPECT_FALSE(probe->lastResponse->errorText().empty());
    EXPECT_TRUE(probe->lastResponse->succeeded());
}

TEST_F(PromotionClientTest, OversizedReplyIsCutOffAndIgnored)
{
    PromotionLimits limits;
    limits.maxReplyBytes = 1024;
    setPromotionLimits(limits);
    record().linkUrl = "http://old.test/";
    for (bool announced : {true, false}) {
        // The link alone has 4096 characters, four times the limit of 1024 bytes.
        Reply big = body(replyFor("/pic/big.png", "http://shop.test/" + std::string(4096, 'q')));
        big.sendContentLength = announced;
        server.route("/promo/", big);
        ASSERT_TRUE(probe->request());
        ASSERT_TRUE(waitForReply(announced ? 1 : 2));
        // The body must be empty and not merely shortened. Its first 1024 bytes would still hold a
        // picture address, a "|" and a cut link, which the two-field rule would take as valid.
        EXPECT_TRUE(probe->lastResponse->body().empty()) << announced;
        EXPECT_EQ(applyPromotionReply(probe->lastResponse, record(),
                                      FileUtils::instance().writablePath()),
                  ReplyOutcome::Ignored);
        EXPECT_EQ(record().linkUrl, "http://old.test/");
    }
}

TEST_F(PromotionClientTest, RedirectsAreFollowedToHttpOnly)
{
    const std::string evilFile = writable("evil.txt");
    // The file's content is itself a well-formed reply, so a client that followed the file address
    // would return text containing "evil".
    writeFile(evilFile, "evil.png|http://evil.test/");
    server.route("/real", body(replyFor("/pic/good.png", "http://shop.test/good")));
    struct Case {
        std::string location;
        bool followed;
    };
    const std::vector<Case> cases = {
        {server.url("/real"), true},
        {"file://" + evilFile, false},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/real", false},
        {"gopher://127.0.0.1:" + std::to_string(server.port()) + "/real", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        Reply redirect;
        redirect.status = 302;
        redirect.location = c.location;
        server.route("/promo/", redirect);
        // Hits add up over the rounds: the first case leaves one, so later cases are compared with
        // the count just before their request.
        const size_t realHits = server.hits("/real");
        ASSERT_TRUE(probe->request());
        ASSERT_TRUE(waitForReply(++n));
        const std::string text = probe->lastResponse->bodyText();
        EXPECT_EQ(text.find("evil"), std::string::npos) << c.location;
        if (c.followed) {
            EXPECT_EQ(probe->lastResponse->statusCode(), 200);
            EXPECT_EQ(text, replyFor("/pic/good.png", "http://shop.test/good"));
            EXPECT_EQ(server.hits("/real"), realHits + 1);
        } else {
            EXPECT_FALSE(probe->lastResponse->errorText().empty()) << c.location;
            EXPECT_EQ(server.hits("/real"), realHits) << c.location;
        }
    }
}

TEST(PromotionPictureName, AnythingSafeInTheFolderIsUsableAndAQueryStaysDistinct)
{
    // A name of exactly the maximum length is usable; the refused list holds the same name with
    // one more character.
    const std::string longest(kMaxPictureNameLength, 'a');
    const std::vector<std::pair<std::string, std::string>> usable = {
        {"http://cdn.test/pic/banner_01-x.PNG", "banner_01-x.PNG"},
        {"banner.png", "banner.png"},
        {"http://cdn.test/" + longest, longest},
        {"http://cdn.test/a/../b.png", "b.png"},
        {"http://cdn.test/pic/p4.png?v=2", "p4.png?v=2"},
        {"http://cdn.test/pic/p%208.png", "p%208.png"},
        {"http://cdn.test/pic/a.png#top", "a.png"},
        {"http://cdn.test/pic/a.png?v=2#top", "a.png?v=2"},
        // A "/" of the query is no folder; nor is an escaped one a "/".
        {"http://cdn.test/show?file=x/y.png", "show?file=x%2Fy.png"},
        {"http://cdn.test/show?file=x%2Fy.png", "show?file=x%252Fy.png"},
        {"http://cdn.test/pic/%2e%2e%2fsettings.sqlite", "%2e%2e%2fsettings.sqlite"},
        {"http://cdn.test/pic/..\\..\\b.png", "..\\..\\b.png"},
        {"http://cdn.test/pic/.hidden.png", ".hidden.png"},
        {"http://cdn.test/pic/a b;c.png", "a b;c.png"},
        {"http://cdn.test/pic/\xc3\xa9t\xc3\xa9.png", "\xc3\xa9t\xc3\xa9.png"},
        {"http://cdn.test/pic/..?v=1", "..?v=1"},
    };
    for (const auto& [address, name] : usable) {
        EXPECT_EQ(pictureFileName(address).value_or("<none>"), name) << address;
    }
    // The fragment is cut before the name is judged, so "..#top" becomes ".." and is refused,
    // while "..?v=1" keeps its query and is an ordinary name. The query counts towards the length.
    // The last two strings need explicit lengths: a plain literal would stop at its first NUL, and
    // the first address would end in the usable name "a".
    const std::vector<std::string> refused = {
        "http://cdn.test/pic/..",
        "http://cdn.test/pic/.",
        "http://cdn.test/pic/..#top",
        "http://cdn.test/pic/",
        "http://cdn.test/pic/#top",
        "",
        "http://cdn.test/" + longest + "b",
        "http://cdn.test/pic/a.png?" + longest,
        std::string("http://cdn.test/pic/a\0b.png", 28),
        std::string("http://cdn.test/pic/a.png?v=\0", 30),
    };
    for (const auto& address : refused) {
        EXPECT_FALSE(pictureFileName(address).has_value()) << address;
    }
}

TEST_F(PromotionClientTest, APictureWithAQueryOrAnEscapeIsDownloadedUnderItsName)
{
    probe->handleReplies = true;
    int n = 0;
    for (const auto& [path, name] : std::vector<std::pair<std::string, std::string>>{
             {"/pic/p4.png?v=2", "p4.png?v=2"}, {"/pic/p%208.png", "p%208.png"}}) {
        server.route("/promo/", body(replyFor(path, "http://shop.test/")));
        // Routes are keyed without the query: "/pic/p4.png?v=2" is served by "/pic/p4.png". A path
        // without "?" is passed whole, since substr accepts npos as its length.
        server.route(path.substr(0, path.find('?')), body("picture of " + name));
        probe->downloadStarted = false;
        ASSERT_TRUE(probe->request()) << path;
        ASSERT_TRUE(waitForReply(++n)) << path;
        EXPECT_TRUE(probe->downloadStarted) << path;
        EXPECT_EQ(record().imagePath, writable(name));
        // Each round makes one reply and one download, so the same number serves both counters.
        ASSERT_TRUE(waitForDownload(n)) << path;
        EXPECT_EQ(readFile(writable(name)), "picture of " + name);
    }
}

TEST_F(PromotionClientTest, HostilePictureNamesStartNoDownloadAndClearTheRecord)
{
    const std::vector<std::string> hostile = {
        "/pic/..",
        "/pic/.",
        "/pic/",
        "/pic/" + std::string(200, 'n') + ".png",
    };
    probe->handleReplies = true;
    int n = 0;
    for (const auto& path : hostile) {
        // An unusable name clears the record, unlike a malformed reply, which leaves the old
        // values standing. The fields are filled first so that the clearing shows.
        record().imageUrl = "http://old.test/old.png";
        record().imagePath = writable("old.png");
        record().linkUrl = "http://old.test/";
        server.route("/promo/", body(replyFor(path, "http://shop.test/")));
        LogCapture log;
        ASSERT_TRUE(probe->request());
        ASSERT_TRUE(waitForReply(++n));
        EXPECT_FALSE(probe->downloadStarted) << path;
        EXPECT_TRUE(record().imagePath.empty()) << path;
        EXPECT_TRUE(record().linkUrl.empty()) << path;
        EXPECT_TRUE(log.contains("no usable file name")) << path;
    }
    harness->stepSeconds(0.5f);
    EXPECT_EQ(server.requests().size(), hostile.size()) << "only the replies were fetched";
    EXPECT_TRUE(writtenFiles().empty());
    EXPECT_TRUE(storedMarker(true));
}

TEST_F(PromotionClientTest, NoServerAddressMakesNoRequest)
{
    setPromotionServerAddress("");
    EXPECT_FALSE(probe->request());
    harness->step(5);
    EXPECT_EQ(runningPromotionTransfers(), 0u);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(*probe->replies, 0);
}

TEST_F(PromotionClientTest, OneRequestPerScreenAtATime)
{
    Reply slow = body("");
    // The delay keeps the first request under way while the second is tried. Once the reply has
    // been delivered, the screen may ask again.
    slow.delay = 200ms;
    server.route("/promo/", slow);
    ASSERT_TRUE(probe->request());
    EXPECT_FALSE(probe->request());
    ASSERT_TRUE(waitForReply());
    EXPECT_TRUE(probe->request());
    ASSERT_TRUE(waitForReply(2));
    EXPECT_EQ(server.hits("/promo/"), 2u);
}

TEST_F(PromotionClientTest, ReplyForAScreenThatIsGoneIsNeverDelivered)
{
    Reply slow = body(replyFor("/pic/never.png", "http://shop.test/"));
    slow.delay = 300ms;
    server.route("/promo/", slow);
    // The counter is held separately because the probe is about to go. waitForReply reads it
    // through the probe, so this test waits for the workers instead.
    auto replies = probe->replies;
    ASSERT_TRUE(probe->request());
    // The running scene and the test each hold a reference to the probe; both have to let go
    // before it is destroyed.
    Director::instance().reset();
    probe.reset(); // the screen is destroyed while its worker still waits on the server
    ASSERT_TRUE(waitForWorkers());
    // Frames after the worker's end give a reply still queued the chance to be delivered, which
    // would raise the count.
    harness->step(10);
    EXPECT_EQ(*replies, 0);
    EXPECT_EQ(server.hits("/promo/"), 1u);
}

TEST_F(PromotionClientTest, DownloadWorkerRunsToItsEndAfterItsScreenIsGone)
{
    Reply slow = body("picture bytes");
    slow.delay = 300ms;
    server.route("/pic/orphan.png", slow);
    record().imageUrl = server.url("/pic/orphan.png");
    record().imagePath = writable("orphan.png");
    auto downloads = probe->downloads;
    ASSERT_TRUE(probe->download());
    Director::instance().reset();
    probe.reset();
    ASSERT_TRUE(waitForWorkers());
    harness->step(10);
    EXPECT_EQ(*downloads, 0);
    // Losing the screen costs only the callback: the file is still written whole, ready for a
    // later start.
    EXPECT_EQ(readFile(writable("orphan.png")), "picture bytes");
}

TEST_F(PromotionClientTest, ShutdownCancelsARunningTransfer)
{
    Reply stuck = body("");
    stuck.delay = 60s;
    server.route("/promo/", stuck);
    ASSERT_TRUE(probe->request());
    // Waits until the server has the request, so that the shutdown meets a transfer in progress
    // and not one that has yet to connect.
    ASSERT_TRUE(pump([this] { return server.hits("/promo/") == 1; }));
    shutdownPromotionTransfers();
    // No frame is stepped in between, so the shutdown itself must have seen the workers end. The
    // cancelled request still delivers its reply, with an error text, on a later frame.
    EXPECT_EQ(runningPromotionTransfers(), 0u);
    ASSERT_TRUE(waitForReply());
    EXPECT_FALSE(probe->lastResponse->errorText().empty());
}

} // namespace
} // namespace pilo::testing
