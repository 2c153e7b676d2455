/*
 * Keeps one process-wide promotion address and set of limits behind a single mutex. The getters
 * copy whole values out under the lock, so a caller holds no reference into the shared state.
 */
#include "common/promotion/promotion_settings.h"

#include <cstdlib>
#include <mutex>

namespace pilo {
namespace {

struct Settings {
    std::mutex lock;
    std::string address;
    PromotionLimits limits;

    Settings()
    {
        if (const char* env = std::getenv("PILO_PROMOTION_SERVER")) {
            address = env;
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

} // namespace pilo
