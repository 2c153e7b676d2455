// The desktop program against a loopback promotion service over TLS: the trusted
// certificates come from --promotion-ca or PILO_PROMOTION_CA_FILE, and without them the
// service's certificate is refused.
#include "engine/resources/image.h"
#include "loopback_http_server.h"
#include "test_certificates.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace pilo::desktop {
namespace {
namespace fs = std::filesystem;
using testing::LoopbackHttpServer;
using testing::TestCertificateAuthority;

// The banner picture: one colour that nothing on the menu has.
constexpr uint8_t kBanner[4] = {20, 210, 70, 255};

// A solid 300 by 60 picture. It is both what the server sends and what the stored file is compared
// with, so encoding must give the same bytes on each call.
std::string bannerPng()
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 300 * 60; ++i) {
        rgba.insert(rgba.end(), kBanner, kBanner + 4);
    }
    const auto bytes = encodePng(rgba.data(), 300, 60);
    return {bytes.begin(), bytes.end()};
}

// A file that cannot be opened reads as an empty string, so a missing download shows up as a
// failed comparison.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

size_t count(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

class HttpsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("pilo-https-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        caFile_ = (dir_ / "trusted.pem").string();
        // The temporary stream closes at the end of the statement, so the certificate is fully
        // written before a program reads it.
        std::ofstream(caFile_) << ca_.certificatePem();
        // The reply holds the picture's address, a bar and a second address. The picture is on
        // this same server, which lets the tests count its downloads.
        server_.route("/promo/", body(server_.url("/pic/desk.png") + "|https://shop.test/"));
        server_.route("/pic/desk.png", body(bannerPng()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    static LoopbackHttpServer::Reply body(std::string text)
    {
        LoopbackHttpServer::Reply r;
        r.body = std::move(text);
        return r;
    }

    struct Run {
        fs::path data;
        std::string log;
        DecodedImage frame;
    };

    // The program in real time up to its menu (splash, download, fades), then a
    // screenshot.
    Run run(const std::string& name, const std::string& environment, const std::string& flags)
    {
        Run r;
        r.data = dir_ / name;
        const fs::path png = dir_ / (name + ".png");
        const fs::path log = dir_ / (name + ".log");
        // Inherited promotion variables are removed first, then the case's own are set, so the
        // caller's environment cannot decide the result. The proxy exceptions keep loopback
        // traffic direct.
        const std::string command =
            "env -u PILO_PROMOTION_SERVER -u PILO_PROMOTION_CA_FILE NO_PROXY=127.0.0.1 "
            "no_proxy=127.0.0.1 " +
            environment + " " + PILO_PROGRAM +
            " --headless --realtime --renderer sdl --window 480x800 --frames 300 --data-dir " +
            r.data.string() + " " + flags + " --screenshot " + png.string() + " 2>" + log.string();
        // This is EXPECT because ASSERT cannot be used in a function that returns a value; the log
        // is still collected after a failure.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        r.log = readText(log);
        const std::string bytes = readText(png);
        auto image = decodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), png.string());
        EXPECT_TRUE(image) << png;
        if (image) {
            r.frame = *image;
        }
        return r;
    }

    static bool bannerInTheMiddle(const DecodedImage& frame)
    {
        if (frame.width == 0) {
            return false;
        }
        // Four bytes a pixel, row by row: at 480x800 the middle is row 400, column 240, so the
        // index is (400 * 480 + 240) * 4 = 768960.
        const size_t i =
            (size_t(frame.height / 2) * size_t(frame.width) + size_t(frame.width / 2)) * 4;
        // Red, green and blue must match exactly; alpha is not compared.
        return std::equal(kBanner, kBanner + 3, &frame.rgba[i]);
    }

    // Must stay declared before server_, whose certificate it issues during construction.
    TestCertificateAuthority ca_;
    LoopbackHttpServer server_{ca_.issue({})};
    fs::path dir_;
    std::string caFile_;
};

TEST_F(HttpsProgram, TheGivenCertificatesBringTheBannerOverHttps)
{
    struct Case {
        const char* name;
        std::string environment;
        std::string flags;
    };
    const std::string service = server_.url("/promo");
    // The last case names a certificate file that does not exist in the environment, so it passes
    // only if the flag wins.
    const std::vector<Case> cases = {
        {"flags", "", "--promotion-server " + service + " --promotion-ca " + caFile_},
        {"environment", "PILO_PROMOTION_SERVER=" + service + " PILO_PROMOTION_CA_FILE=" + caFile_,
         ""},
        {"flag-over-environment", "PILO_PROMOTION_CA_FILE=/nonexistent/ca.pem",
         "--promotion-server " + service + " --promotion-ca " + caFile_},
    };
    for (const auto& c : cases) {
        // The cases share one server and its hit count keeps growing, so each expects exactly one
        // more than before. Their data directories are separate, so a picture stored by one case
        // cannot satisfy another.
        const size_t before = server_.hits("/pic/desk.png");
        const Run r = run(c.name, c.environment, c.flags);
        EXPECT_EQ(server_.hits("/pic/desk.png"), before + 1) << c.name << "\n" << r.log;
        EXPECT_EQ(readText(r.data / "desk.png"), bannerPng()) << c.name;
        EXPECT_TRUE(bannerInTheMiddle(r.frame)) << c.name;
        EXPECT_EQ(count(r.log, "ended early"), 0u) << c.name << "\n" << r.log;
    }
}

TEST_F(HttpsProgram, WithoutTheCertificatesTheServiceIsRefusedAndTheMenuHasNoBanner)
{
    const Run r = run("untrusted", "", "--promotion-server " + server_.url("/promo"));
    // Verification fails during the TLS handshake, before an HTTP request is sent, so the server
    // has none to record.
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_FALSE(fs::exists(r.data / "desk.png"));
    EXPECT_FALSE(bannerInTheMiddle(r.frame));
    EXPECT_EQ(count(r.log, "promotion request ended early"), 1u) << r.log;
    // Ties the failure to the unknown issuer, so that another connection error would not pass for
    // a refusal.
    EXPECT_EQ(count(r.log, "unable to get local issuer certificate"), 1u) << r.log;
}

} // namespace
} // namespace pilo::desktop
