#include "common/promotion/promotion_settings.h"

#include "engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace pilo {
namespace {

constexpr const char* kTag = "promotion";
constexpr const char* kPemCertificate = "-----BEGIN CERTIFICATE-----";
// Far more than any real bundle (a phone's whole store is some 200 KB).
constexpr size_t kMaxCaFileBytes = 16 * 1024 * 1024;

std::string errnoText()
{
    return std::error_code(errno, std::generic_category()).message();
}

// Why `path` cannot serve as the trusted certificates, or nothing when it can. The
// transfer library says little more than "bad file" at each request; this says why, once.
std::optional<std::string> caFileProblem(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errnoText();
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return errnoText();
    }
    if (!S_ISREG(info.st_mode)) {
        return std::string("not a file");
    }
    std::string text(std::min(size_t(info.st_size), kMaxCaFileBytes), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errnoText();
        }
        if (n == 0) {
            break;
        }
        got += size_t(n);
    }
    text.resize(got);
    if (text.find(kPemCertificate) == std::string::npos) {
        return std::string("no PEM certificate in it");
    }
    return std::nullopt;
}

void reportCaFile(const std::string& path)
{
    if (path.empty()) {
        return;
    }
    if (const auto problem = caFileProblem(path)) {
        PILO_LOGW(kTag,
                  "trusted certificates file %s: %s; https requests to the promotion service "
                  "will be refused",
                  path.c_str(), problem->c_str());
    }
}

struct Settings {
    std::mutex lock;
    std::string address;
    std::string caFile;
    // The environment's file is judged at its first use, so that a flag given in its
    // place leaves no word about it.
    bool caFileReported = false;
    PromotionLimits limits;

    Settings()
    {
        if (const char* env = std::getenv("PILO_PROMOTION_SERVER")) {
            address = env;
        }
        if (const char* env = std::getenv("PILO_PROMOTION_CA_FILE")) {
            caFile = env;
        }
    }
};

Settings& settings()
{
    // Built on first use, which is when the environment is read; a later setter call replaces that
    // default.
    static Settings s;
    return s;
}

} // namespace

void setPromotionServerAddress(std::string address)
{
    auto& s = settings();
    std::lock_guard lock(s.lock);
    s.address = std::move(address);
}

std::string promotionServerAddress()
{
    auto& s = settings();
    std::lock_guard lock(s.lock);
    return s.address;
}

void setPromotionLimits(const PromotionLimits& limits)
{
    auto& s = settings();
    std::lock_guard lock(s.lock);
    s.limits = limits;
}

PromotionLimits promotionLimits()
{
    auto& s = settings();
    std::lock_guard lock(s.lock);
    return s.limits;
}

void setPromotionCaFile(std::string path)
{
    reportCaFile(path);
    auto& s = settings();
    std::lock_guard lock(s.lock);
    s.caFile = std::move(path);
    s.caFileReported = true;
}

std::string promotionCaFile()
{
    auto& s = settings();
    std::string path;
    bool report = false;
    {
        std::lock_guard lock(s.lock);
        path = s.caFile;
        report = !std::exchange(s.caFileReported, true);
    }
    if (report) {
        reportCaFile(path);
    }
    return path;
}

} // namespace pilo
