#include "common/promotion/picture_file.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace pilo::promotion {
namespace {

std::string errnoText(int code)
{
    return std::error_code(code, std::generic_category()).message();
}

} // namespace

bool writePictureFile(const std::string& path, const std::vector<char>& bytes, std::string& error)
{
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = dir + "." + name + ".XXXXXX";
    // Not mkostemp: Android's C library has it only from API 23 on.
    const int fd = ::mkstemp(temp.data());
    if (fd >= 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    if (fd < 0) {
        error = "cannot create " + temp + ": " + errnoText(errno);
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = "cannot write " + temp + ": " + errnoText(errno);
            ok = false;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    if (ok && ::fsync(fd) != 0) {
        error = "cannot write " + temp + ": " + errnoText(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + temp + ": " + errnoText(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot put the picture at " + path + ": " + errnoText(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

} // namespace pilo::promotion
