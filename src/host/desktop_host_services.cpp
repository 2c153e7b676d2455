/*
 * Answers the game's host requests on a desktop: advertisement requests complete without one,
 * rankings go to the log and the local scores, and web addresses go to an external opener program.
 * openUrl does the real work, starting the opener through two forks and learning through a pipe
 * whether exec succeeded.
 */
#include "host/desktop_host_services.h"

#include "common/local_scores.h"
#include "common/settings_keys.h"
#include "engine/log.h"
#include "engine/resources/settings_store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pilo {
namespace {

constexpr const char* kTag = "desktop";

bool startsWithNoCase(const std::string& s, std::string_view prefix)
{
    if (s.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

DesktopHostServices::DesktopHostServices(std::string opener) : opener_(std::move(opener)) {}

void DesktopHostServices::showAds(int64_t handle)
{
    // No advertisement here. The call-back is run as an action on its screen, so it
    // fires on the next frame, after the button handler that asked has returned.
    runPendingCallback(handle);
}

void DesktopHostServices::funcType(const std::string& type, const std::string& value)
{
    if (type == "openURL") {
        openUrl(value);
        return;
    }
    PILO_LOGW(kTag, "host event \"%s\" is not handled on the desktop", type.c_str());
}

void DesktopHostServices::showRanking(int board)
{
    const int best = SettingsStore::instance().getIntegerForKey(keys::kBestScore, 0);
    PILO_LOGI(kTag, "leaderboard %d: best score %d", board, best);
}

void DesktopHostServices::setRanking(int board, int score)
{
    PILO_LOGI(kTag, "leaderboard %d: score %d reported", board, score);
    // Board 0 alone is written to the local scores, under today's date; other boards are just
    // logged.
    if (board == 0) {
        local_scores::record(SettingsStore::instance(), score, local_scores::today());
    }
}

bool DesktopHostServices::isOpenableUrl(const std::string& url)
{
    return (startsWithNoCase(url, "http://") && url.size() > 7) ||
           (startsWithNoCase(url, "https://") && url.size() > 8);
}

bool DesktopHostServices::openUrl(const std::string& url) const
{
    if (!isOpenableUrl(url)) {
        PILO_LOGE(kTag, "not opening \"%s\": only http and https addresses are opened",
                  url.c_str());
        return false;
    }
    // Everything the child needs is prepared before fork: after it only exec and _exit.
    std::vector<char> program(opener_.begin(), opener_.end());
    // execvp wants writable, null-terminated strings, hence the copies with an added terminator.
    program.push_back('\0');
    std::vector<char> address(url.begin(), url.end());
    address.push_back('\0');
    char* argv[] = {program.data(), address.data(), nullptr};

    int report[2];
    // Close-on-exec makes a successful exec close the opener's write end, which the parent sees as
    // end of file.
    if (pipe2(report, O_CLOEXEC) != 0) {
        PILO_LOGE(kTag, "cannot open %s: %s", url.c_str(), std::strerror(errno));
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        // Saved first because close() may overwrite errno.
        const int err = errno;
        close(report[0]);
        close(report[1]);
        PILO_LOGE(kTag, "cannot open %s: %s", url.c_str(), std::strerror(err));
        return false;
    }
    if (child == 0) {
        // The middle process exits at once so the opener is not left as our zombie.
        const pid_t opener = fork();
        if (opener == 0) {
            // Returns only on failure; the error number then travels to the parent through the
            // pipe. _exit skips the exit handlers and stdio buffers inherited from the game.
            execvp(argv[0], argv);
            const int err = errno;
            (void)!write(report[1], &err, sizeof err);
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    // The parent must close its own write end, or the read below would never reach end of file.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The write end closes on exec (success) or when the failed opener exits.
    int execError = 0;
    ssize_t got;
    do {
        got = read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // Checked before the pipe result: if the second fork failed, nothing was written, and an empty
    // read alone would look like success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        PILO_LOGE(kTag, "cannot open %s: could not start %s", url.c_str(), opener_.c_str());
        return false;
    }
    // A whole int means exec failed with that error; zero bytes mean the opener started.
    if (got == sizeof execError) {
        PILO_LOGE(kTag, "cannot open %s: %s: %s", url.c_str(), opener_.c_str(),
                  std::strerror(execError));
        return false;
    }
    PILO_LOGI(kTag, "opening %s", url.c_str());
    // True says that the opener program was started, not that it managed to show the page.
    return true;
}

} // namespace pilo
