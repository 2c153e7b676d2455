#include "common/host_services.h"

#include "common/game_context.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

#include <map>
#include <mutex>

namespace pilo {
namespace {

constexpr size_t kPendingLimit = 8;

HostServicesState& state()
{
    return GameContext::instance().hostServices;
}

} // namespace

void setHostServices(std::unique_ptr<HostServices> services)
{
    state().services = std::move(services);
}

HostServices* hostServices()
{
    return state().services.get();
}

void java_showAds(const Ref<Action>& callback, Node* target)
{
    auto& s = state();
    if (!callback || !target || !s.services) {
        return;
    }
    HostServicesState::Pending forgotten; // released after the lock: its nodes may go with it
    int64_t handle = 0;
    {
        std::lock_guard lock(s.pendingLock);
        // Hosts that never answer must not pile up call-backs and the screens they hold:
        // past the limit the oldest request is forgotten (its late answer does nothing).
        if (s.pending.size() >= kPendingLimit) {
            PILO_LOGW("host", "advertisement handle %lld never answered; forgotten",
                      (long long)s.pending.begin()->first);
            forgotten = std::move(s.pending.begin()->second);
            s.pending.erase(s.pending.begin());
        }
        // Handles stay within 32 bits: only those reach back through every host.
        handle = s.nextHandle;
        s.nextHandle = s.nextHandle >= 0xFFFFFFFF ? 0x5100 : s.nextHandle + 1;
        // Before the host hears of it, so that an answer from any thread finds it.
        s.pending[handle] = {Ref<Action>(callback), Ref<Node>(target)};
    }
    s.services->showAds(handle);
}

void java_funcType(const std::string& type, const std::string& value)
{
    if (auto* h = hostServices()) {
        h->funcType(type, value);
    }
}

void java_showNews()
{
    if (auto* h = hostServices()) {
        h->showNews();
    }
}

void java_showRanking(int board)
{
    if (auto* h = hostServices()) {
        h->showRanking(board);
    }
}

void java_setRanking(int board, int score)
{
    if (auto* h = hostServices()) {
        h->setRanking(board, score);
    }
}

std::string getClassName()
{
    auto* h = hostServices();
    return h ? h->className() : std::string();
}

namespace {

void logUnknownHandle(int64_t handle)
{
    PILO_LOGW("host", "ignoring unknown or used call-back handle %lld", (long long)handle);
}

} // namespace

bool runPendingCallback(int64_t handle)
{
    auto& s = state();
    HostServicesState::Pending p;
    {
        std::lock_guard lock(s.pendingLock);
        auto it = s.pending.find(handle);
        if (it == s.pending.end()) {
            logUnknownHandle(handle);
            return false;
        }
        p = std::move(it->second);
        s.pending.erase(it);
    }
    if (p.target) {
        p.target->runAction(p.action);
    }
    return true;
}

bool checkPendingCallback(int64_t handle)
{
    auto& s = state();
    std::lock_guard lock(s.pendingLock);
    if (s.pending.count(handle) == 0) {
        logUnknownHandle(handle);
        return false;
    }
    return true;
}

size_t pendingCallbackCount()
{
    auto& s = state();
    std::lock_guard lock(s.pendingLock);
    return s.pending.size();
}

void clearPendingCallbacks()
{
    auto& s = state();
    std::map<int64_t, HostServicesState::Pending> gone;
    {
        std::lock_guard lock(s.pendingLock);
        gone.swap(s.pending);
    }
}

bool isDesktopHost()
{
    const HostServices* host = hostServices();
    return host && host->isDesktop();
}

bool hostCanQuit()
{
    const HostServices* host = hostServices();
    return host && host->canQuit();
}

void hostQuit()
{
    if (HostServices* host = hostServices(); host && host->canQuit()) {
        host->quit();
    }
}

bool hostShowsOwnBestScores()
{
    const HostServices* host = hostServices();
    return host && (host->isDesktop() || !host->hasLeaderboard());
}

} // namespace pilo
