#include "common/host_services.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

#include <map>

namespace pilo {
namespace {

constexpr size_t kPendingLimit = 8;

struct Pending {
    Ref<Action> action;
    Ref<Node> target;
};

struct HostState {
    std::unique_ptr<HostServices> services;
    std::map<int64_t, Pending> pending;
    int64_t nextHandle = 0x5100;
};

HostState& state()
{
    static HostState s;
    return s;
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
    // Hosts that never answer must not pile up call-backs and the screens they hold:
    // past the limit the oldest request is forgotten (its late answer does nothing).
    if (s.pending.size() >= kPendingLimit) {
        PILO_LOGW("host", "advertisement handle %lld never answered; forgotten",
                  (long long)s.pending.begin()->first);
        s.pending.erase(s.pending.begin());
    }
    // Handles stay within 32 bits: only those reach back through every host.
    const int64_t handle = s.nextHandle;
    s.nextHandle = s.nextHandle >= 0xFFFFFFFF ? 0x5100 : s.nextHandle + 1;
    s.pending[handle] = {Ref<Action>(callback), Ref<Node>(target)};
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

bool runPendingCallback(int64_t handle)
{
    auto& s = state();
    auto it = s.pending.find(handle);
    if (it == s.pending.end()) {
        PILO_LOGW("host", "ignoring unknown or used call-back handle %lld", (long long)handle);
        return false;
    }
    Pending p = std::move(it->second);
    s.pending.erase(it);
    if (p.target) {
        p.target->runAction(p.action);
    }
    return true;
}

size_t pendingCallbackCount()
{
    return state().pending.size();
}

void clearPendingCallbacks()
{
    state().pending.clear();
}

bool isDesktopHost()
{
    const HostServices* host = hostServices();
    return host && host->isDesktop();
}

bool hostShowsOwnBestScores()
{
    const HostServices* host = hostServices();
    return host && (host->isDesktop() || !host->hasLeaderboard());
}

} // namespace pilo
