// The promotion client, the splash and the banner over HTTPS, against a loopback TLS
// server whose throwaway certificates are made here.
#include "engine/resources/file_utils.h"
#include "engine/resources/image.h"
#include "game/screens/screen_fixture.h"
#include "promotion_fixture.h"
#include "screens/menu_screen.h"
#include "screens/promotion_banner.h"
#include "screens/splash.h"
#include "test_certificates.h"

#include <algorithm>

namespace pilo::testing {
namespace {

using Reply = LoopbackHttpServer::Reply;
using Leaf = TestCertificateAuthority::Leaf;
using namespace std::chrono_literals;

// Made once per run: the key generation is the slow part.
const TestCertificateAuthority& trustedCa()
{
    // A function-local static is built on the first call and then shared, so certificates issued
    // in one place match the trusted file written in another.
    static const TestCertificateAuthority ca("Pilo test CA");
    return ca;
}

// Signs no server certificate here. Its own certificate serves as the wrong or the additional
// entry in a trusted file.
const TestCertificateAuthority& otherCa()
{
    static const TestCertificateAuthority ca("Another test CA");
    return ca;
}

// The validity runs from 48 to 24 hours ago. It ended a full day back, so a small clock difference
// cannot make it valid again.
Leaf expired()
{
    Leaf leaf;
    leaf.notBefore = -48h;
    leaf.notAfter = -24h;
    return leaf;
}

Leaf forNames(std::vector<std::string> ips, std::vector<std::string> dns)
{
    Leaf leaf;
    leaf.ipAddresses = std::move(ips);
    leaf.dnsNames = std::move(dns);
    return leaf;
}

Reply body(std::string text)
{
    Reply r;
    r.body = std::move(text);
    return r;
}

// The body stays empty, so a client that does not follow the redirect has nothing to take for a
// record.
Reply redirectTo(std::string location)
{
    Reply r;
    r.status = 302;
    r.location = std::move(location);
    return r;
}

std::string pngBytes(int w, int h, uint8_t shade)
{
    // Red, green, blue and alpha all get the same value. A 30 by 6 picture takes 30 * 6 * 4 = 720
    // bytes before encoding.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, shade);
    const auto bytes = encodePng(rgba.data(), w, h);
    return {bytes.begin(), bytes.end()};
}

// The promotion client's lines that contain `text`.
size_t promotionLines(const LogCapture& log, const std::string& text)
{
    const auto& lines = log.lines();
    return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        // rfind with position 0 tests for the prefix alone. An empty `text` is found in any line,
        // so "" counts all the promotion lines.
        return line.rfind("promotion: ", 0) == 0 && line.find(text) != std::string::npos;
    }));
}

// Fragments of the client's log lines: one for a failed transfer, one for a trusted file that
// cannot be used.
constexpr const char* kRequestFailed = "promotion request ended early";
constexpr const char* kBadCaFile = "trusted certificates file";

// The client alone, with a probe screen asking; the fixture's own server is the plain
// one.
class HttpsPromotionTest : public PromotionTest {
protected:
    void TearDown() override
    {
        // The trusted file is a setting outside the fixture, so it has to be put back or the next
        // test would inherit it.
        setPromotionCaFile("");
        PromotionTest::TearDown();
    }

    // A file of trusted certificates beside the writable folder's contents.
    std::string trustedFile(const std::string& pem, const std::string& name = "trusted.pem")
    {
        const std::string path = writable(name);
        writeFile(path, pem);
        return path;
    }

    // A refused request returns false without waiting. The target count is read after request()
    // returns, so this relies on the reply being counted later, during the wait.
    bool askAndWait() { return probe->request() && waitForReply(*probe->replies + 1); }
};

TEST_F(HttpsPromotionTest, ReplyAndPictureComeOverHttpsWithTheGivenCertificates)
{
    // The default leaf is valid now and covers the loopback address, as the good transfer below
    // needs.
    LoopbackHttpServer secure(trustedCa().issue({}));
    const std::string picture = pngBytes(30, 6, 77);
    // The record is the picture's address and the link, split by a bar.
    secure.route("/promo/", body(secure.url("/pic/secure.png") + "|https://shop.test/secure"));
    secure.route("/pic/secure.png", body(picture));
    // Given without the final slash. The client asks for "/promo/?title=...", and the server
    // matches that to the route "/promo/" by dropping the query.
    setPromotionServerAddress(secure.url("/promo"));
    // A bundle of several authorities, ours not first, as a platform's store would be.
    LogCapture log;
    setPromotionCaFile(trustedFile(otherCa().certificatePem() + trustedCa().certificatePem()));
    // Makes the probe act on the reply, which starts the picture's download.
    probe->handleReplies = true;

    ASSERT_TRUE(askAndWait());
    ASSERT_TRUE(probe->downloadStarted);
    ASSERT_TRUE(waitForDownload());
    EXPECT_EQ(probe->lastResponse->statusCode(), 200);
    EXPECT_EQ(record().linkUrl, "https://shop.test/secure");
    // The picture is kept under the last part of its address, byte for byte as served.
    EXPECT_EQ(readFile(writable("secure.png")), picture);
    const auto requests = secure.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("/promo/?title=pilo&platform=android", 0), 0u);
    EXPECT_EQ(requests[1], "/pic/secure.png");
    EXPECT_EQ(secure.failedHandshakes(), 0u);
    // The number of all promotion lines equals the number of "end download" lines, so there is no
    // line of another kind.
    EXPECT_EQ(promotionLines(log, ""), promotionLines(log, "end download"))
        << "a good transfer says nothing but its end";
}

TEST_F(HttpsPromotionTest, RefusedCertificatesEndTheRequestWithOneLogLine)
{
    struct Case {
        const char* what;
        Leaf leaf;
        std::string trusted;               // PEM text of the file; empty: the platform's store
        std::string path;                  // a path given instead of a file made from `trusted`
        const char* reason;                // in the request's line
        const char* fileProblem = nullptr; // the line said when the file is given
    };
    // A path that exists but is a folder, which an existence check alone would accept.
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::vector<Case> cases = {
        {"no certificates given: the platform's store knows no test authority",
         {},
         "",
         "",
         "unable to get local issuer certificate"},
        {"another authority's certificates",
         {},
         otherCa().certificatePem(),
         "",
         "unable to get local issuer certificate"},
        {"a certificate for another name", forNames({}, {"pilo.test"}),
         trustedCa().certificatePem(), "", "no alternative certificate subject name matches"},
        {"a certificate for another address", forNames({"127.0.0.2"}, {}),
         trustedCa().certificatePem(), "", "no alternative certificate subject name matches"},
        {"an expired certificate", expired(), trustedCa().certificatePem(), "",
         "certificate has expired"},
        {"a certificates file that is not there",
         {},
         "",
         "/nonexistent/pilo/trusted.pem",
         "SSL CA cert",
         "No such file or directory"},
        {"a certificates file without a certificate",
         {},
         "not a certificate\n",
         "",
         "SSL CA cert",
         "no PEM certificate in it"},
        {"a folder as the certificates file", {}, "", folder, "SSL CA cert", "not a file"},
    };
    for (const auto& c : cases) {
        // A new server for each case, so its request list starts empty and the check after the
        // handshake speaks for this case alone.
        LoopbackHttpServer secure(trustedCa().issue(c.leaf));
        secure.route("/promo/", body(secure.url("/pic/never.png") + "|https://shop.test/"));
        setPromotionServerAddress(secure.url("/promo"));
        // Emptied first, so that finding it empty at the end says something about this reply.
        record().imageUrl.clear();
        // Must come before setPromotionCaFile, because a problem with the file is logged when the
        // file is set and not at the request.
        LogCapture log;
        // Three ways: a given path is used as it is, PEM text is written to a file first, and with
        // neither the path stays empty, which means the platform's store.
        const std::string file =
            c.path.empty() && !c.trusted.empty() ? trustedFile(c.trusted) : c.path;
        setPromotionCaFile(file);
        EXPECT_EQ(promotionLines(log, kBadCaFile), c.fileProblem ? 1u : 0u) << c.what;
        if (c.fileProblem) {
            EXPECT_EQ(promotionLines(log, c.fileProblem), 1u) << c.what;
        }

        ASSERT_TRUE(askAndWait()) << c.what;
        const HttpResponse* response = probe->lastResponse;
        // No HTTP status was ever received, so the code is -1 and the reason is found in the error
        // text.
        EXPECT_EQ(response->statusCode(), -1) << c.what;
        EXPECT_TRUE(response->body().empty()) << c.what;
        EXPECT_NE(response->errorText().find(c.reason), std::string::npos)
            << c.what << ": " << response->errorText();
        EXPECT_TRUE(secure.requests().empty()) << c.what << ": a request passed the handshake";
        // The probe does not handle replies in this test, so the failed response is applied by
        // hand to see that it leaves the record alone.
        EXPECT_EQ(applyPromotionReply(probe->lastResponse, record(),
                                      FileUtils::instance().writablePath()),
                  ReplyOutcome::Ignored)
            << c.what;
        EXPECT_TRUE(record().imageUrl.empty()) << c.what;
        EXPECT_EQ(promotionLines(log, kRequestFailed), 1u) << c.what;
        // One line for the failed request, plus one if the file itself was bad, and nothing else.
        EXPECT_EQ(promotionLines(log, ""), c.fileProblem ? 2u : 1u) << c.what;
    }
}

TEST_F(HttpsPromotionTest, RedirectsFromHttpsStayOnHttps)
{
    LoopbackHttpServer secure(trustedCa().issue({}));
    LoopbackHttpServer& plain = server;
    // The same text is served at both ends, so the hit counts, not the body, tell which server
    // answered. The addresses in it are compared as text and never fetched here.
    const std::string record = "https://127.0.0.1/pic/a.png|https://shop.test/a";
    secure.route("/real", body(record));
    plain.route("/real", body(record));
    setPromotionCaFile(trustedFile(trustedCa().certificatePem()));
    struct Case {
        const char* what;
        LoopbackHttpServer* from;
        std::string location;
        bool followed;
    };
    const std::vector<Case> cases = {
        {"https to plain http", &secure, plain.url("/real"), false},
        {"https to https", &secure, secure.url("/real"), true},
        {"plain http up to https", &plain, secure.url("/real"), true},
    };
    for (const auto& c : cases) {
        // Replaces the redirect that an earlier case left on the same server.
        c.from->route("/promo/", redirectTo(c.location));
        setPromotionServerAddress(c.from->url("/promo"));
        // The https server lives through all the cases and its count adds up, so each followed
        // redirect is measured against the count just before it.
        const size_t secureHits = secure.hits("/real");
        LogCapture log;
        ASSERT_TRUE(askAndWait()) << c.what;
        const HttpResponse* response = probe->lastResponse;
        // Holds in each case: no redirect here may end on the plain server's page.
        EXPECT_EQ(plain.hits("/real"), 0u) << c.what;
        if (c.followed) {
            EXPECT_EQ(response->statusCode(), 200) << c.what;
            EXPECT_EQ(response->bodyText(), record) << c.what;
            EXPECT_EQ(secure.hits("/real"), secureHits + 1) << c.what;
            EXPECT_EQ(promotionLines(log, ""), 0u) << c.what;
        } else {
            EXPECT_TRUE(response->body().empty()) << c.what;
            // The refusal has its own wording, which sets it apart from a failed connection.
            EXPECT_NE(response->errorText().find("refused (https stays on https)"),
                      std::string::npos)
                << response->errorText();
            EXPECT_EQ(promotionLines(log, kRequestFailed), 1u) << c.what;
            EXPECT_EQ(promotionLines(log, ""), 1u) << c.what;
        }
    }
}

TEST_F(HttpsPromotionTest, APictureWhoseCertificateIsRefusedIsNotKeptAndStillCallsBack)
{
    LoopbackHttpServer service(trustedCa().issue({}));
    // Signed by the trusted authority but out of date, so the record arrives from the first server
    // and only the picture's transfer fails.
    LoopbackHttpServer pictures(trustedCa().issue(expired()));
    pictures.route("/pic/stale.png", body(pngBytes(30, 6, 50)));
    service.route("/promo/", body(pictures.url("/pic/stale.png") + "|https://shop.test/"));
    setPromotionServerAddress(service.url("/promo"));
    setPromotionCaFile(trustedFile(trustedCa().certificatePem()));
    probe->handleReplies = true;
    LogCapture log;

    ASSERT_TRUE(askAndWait());
    ASSERT_TRUE(probe->downloadStarted);
    // Waiting must end although the download fails. A client that dropped its callback would be
    // caught here.
    ASSERT_TRUE(waitForDownload());
    EXPECT_FALSE(std::filesystem::exists(writable("stale.png")));
    // The handshake failed, so the picture's address never reached that server as a request.
    EXPECT_TRUE(pictures.requests().empty());
    EXPECT_EQ(promotionLines(log, "promotion picture not kept"), 1u);
    EXPECT_EQ(promotionLines(log, "certificate has expired"), 1u);
}

// The splash and the first menu, as a player meets them.
class HttpsScreensTest : public screens::ScreenTest {
protected:
    void TearDown() override
    {
        // Transfers end first, so that none is still under way while the settings are put back and
        // the screens are taken down.
        shutdownPromotionTransfers();
        setPromotionServerAddress("");
        setPromotionCaFile("");
        setPromotionLimits({});
        screens::ScreenTest::TearDown();
    }

    void bootWith(const LoopbackHttpServer& server, const std::string& trustedPem)
    {
        // Keeps a proxy set in the environment from catching requests meant for 127.0.0.1.
        bypassProxiesForLoopback();
        boot();
        setPromotionServerAddress(server.url("/promo"));
        PromotionLimits limits;
        // A transfer that hangs is given up after five seconds, so the splash cannot hold the test
        // for long.
        limits.transferTimeout = 5s;
        setPromotionLimits(limits);
        std::string path;
        if (!trustedPem.empty()) {
            // The harness's data folder is used here, so boot() has to come before this.
            path = (harness->dataDir() / "trusted.pem").string();
            // The temporary stream closes at the end of the statement, so the file is complete
            // before its path is handed over.
            std::ofstream(path, std::ios::binary) << trustedPem;
        }
        // Also called with an empty path, which undoes the file of an earlier case in the same
        // test.
        setPromotionCaFile(path);
    }

    // Returns null when the splash cannot be shown or the menu does not appear while frames are
    // pumped, so callers check the pointer first.
    MainMenu* splashUntilMenu()
    {
        if (!show<Splash>(ScreenId::Splash)) {
            return nullptr;
        }
        pumpFrames(*harness, [&] { return harness->screenAs<MainMenu>() != nullptr; });
        return harness->screenAs<MainMenu>();
    }

    static size_t banners(const MainMenu* menu)
    {
        // Looks at the direct children of the design node, where the menu hangs its banner.
        const auto& children = menu->designNode->children();
        return size_t(std::count_if(children.begin(), children.end(),
                                    [](const auto& c) { return c->tag() == banner::kBannerTag; }));
    }
};

TEST_F(HttpsScreensTest, SplashOverHttpsLeadsToTheBannerOnTheFirstMenu)
{
    LoopbackHttpServer server(trustedCa().issue({}));
    server.route("/promo/", body(server.url("/pic/tls.png") + "|https://shop.test/tls"));
    server.route("/pic/tls.png", body(pngBytes(300, 60, 140)));
    bootWith(server, trustedCa().certificatePem());

    MainMenu* menu = splashUntilMenu();
    ASSERT_NE(menu, nullptr);
    // The picture is on disk by the time the menu appears, which is what lets the first menu show
    // it.
    EXPECT_TRUE(std::filesystem::exists(harness->dataDir() / "tls.png"));
    ASSERT_EQ(banners(menu), 1u);
    harness->tapBase(30, 240); // on the banner, off every menu button
    harness->step();
    ASSERT_EQ(host->events.size(), 1u);
    EXPECT_EQ(host->events[0].second, "https://shop.test/tls");
}

TEST_F(HttpsScreensTest, SplashGoesOnToTheMenuWhenTheCertificateIsRefused)
{
    struct Case {
        const char* what;
        Leaf leaf;
        std::string trusted;
    };
    const std::vector<Case> cases = {
        {"no certificates given", {}, ""},
        {"a certificate for another name", forNames({}, {"pilo.test"}),
         trustedCa().certificatePem()},
        {"an expired certificate", expired(), trustedCa().certificatePem()},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server(trustedCa().issue(c.leaf));
        // Record and picture are both good, so a missing banner can only be due to the refused
        // handshake.
        server.route("/promo/", body(server.url("/pic/tls.png") + "|https://shop.test/tls"));
        server.route("/pic/tls.png", body(pngBytes(300, 60, 140)));
        bootWith(server, c.trusted);
        LogCapture log;
        MainMenu* menu = splashUntilMenu();
        ASSERT_NE(menu, nullptr) << c.what;
        EXPECT_EQ(banners(menu), 0u) << c.what;
        EXPECT_TRUE(server.requests().empty()) << c.what;
        EXPECT_EQ(promotionLines(log, kRequestFailed), 1u) << c.what;
        EXPECT_EQ(promotionLines(log, ""), 1u) << c.what;
        // Ends the transfers while this case's server still exists. It is destroyed at the end of
        // the loop body, and the next case boots again.
        shutdownPromotionTransfers();
    }
}

} // namespace
} // namespace pilo::testing
