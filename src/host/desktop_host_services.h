#pragma once

#include "common/host_services.h"

#include <functional>
#include <string>

namespace pilo {

// Host services of the desktop program, which has no Java host: the advertisement
// is skipped (its call-back comes straight back, so play starts on the next frame),
// the leaderboard is the stored best score on the log (and each classic score goes on
// the local top ten that the best-scores screen shows), news shows nothing, and
// "openURL" hands http and https addresses to the desktop's opener.
class DesktopHostServices : public HostServices {
public:
    // `opener` is the program that opens an address (found on PATH when not absolute).
    explicit DesktopHostServices(std::string opener = "xdg-open");

    void showAds(int64_t handle) override;
    void funcType(const std::string& type, const std::string& value) override;
    void showNews() override {}
    void showRanking(int board) override;
    void setRanking(int board, int score) override;
    std::string className() const override { return {}; }
    bool isDesktop() const override { return true; }
    // The program closes through `close`, once the window loop has it.
    void setQuitHandler(std::function<void()> close) { close_ = std::move(close); }
    bool canQuit() const override { return bool(close_); }
    void quit() override
    {
        if (close_) {
            close_();
        }
    }

    // Whether an address may be given to the opener: http or https only.
    static bool isOpenableUrl(const std::string& url);
    // Starts the opener on the address without a shell and without waiting for it;
    // false (and a log line) when the address is refused or the opener cannot start.
    bool openUrl(const std::string& url) const;

private:
    std::string opener_;
    std::function<void()> close_;
};

} // namespace pilo
