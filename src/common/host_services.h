#pragma once

#include "engine/action.h"
#include "engine/node.h"
#include "engine/object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pilo {

class HostServices;

// The installed host and the advertisement call-backs that wait for its answer: kept
// in the game's context.
struct HostServicesState {
    struct Pending {
        Ref<Action> action;
        Ref<Node> target;
    };
    std::unique_ptr<HostServices> services;
    // Engine thread, but read by hosts' other threads (checkPendingCallback).
    std::mutex pendingLock;
    std::map<int64_t, Pending> pending;
    int64_t nextHandle = 0x5100;
};

// What the game asks of the application around it. The Android/JNI host, the desktop
// program and tests install their own; with none installed every call is neutral.
class HostServices {
public:
    virtual ~HostServices() = default;
    // The host shows an advertisement and later hands `handle` back to the game
    // (nativeCallback), which runs the waiting call-back.
    virtual void showAds(int64_t handle) = 0;
    virtual void funcType(const std::string& type, const std::string& value) = 0;
    virtual void showNews() = 0;
    virtual void showRanking(int board) = 0;
    virtual void setRanking(int board, int score) = 0;
    virtual std::string className() const = 0;
    // The desktop program: its keys are shown and its own screens (key settings, local
    // best scores) are offered. Every other host keeps the touch game as it is.
    virtual bool isDesktop() const { return false; }
    // Whether showRanking reaches a leaderboard service; without one HIGH SCORE shows
    // the game's own best scores, and the host's setRanking records them.
    virtual bool hasLeaderboard() const { return true; }
    // A program the player may close from its main menu (the desktop's); a phone's Back
    // and a web page keep their own ways.
    virtual bool canQuit() const { return false; }
    virtual void quit() {}
};

// Whether the installed host is the desktop program.
bool isDesktopHost();
// Whether the host closes when asked, and the asking.
bool hostCanQuit();
void hostQuit();
// Whether HIGH SCORE shows the game's own best scores: the desktop, or a host without a
// leaderboard service.
bool hostShowsOwnBestScores();

void setHostServices(std::unique_ptr<HostServices> services);
HostServices* hostServices();

// The game-facing calls. java_showAds keeps the call-back and the node it runs on
// until the host answers with the handle; unknown, stale or repeated handles do nothing.
void java_showAds(const Ref<Action>& callback, Node* target);
void java_funcType(const std::string& type, const std::string& value);
void java_showNews();
void java_showRanking(int board);
void java_setRanking(int board, int score);
std::string getClassName();

// Runs and forgets the call-back behind a handle; false (and a log line) when the
// handle is not outstanding.
bool runPendingCallback(int64_t handle);
// Any thread: whether the handle is outstanding now; false (and the same log line) when
// not. A handle is outstanding before the host hears of it, so a real answer always is.
bool checkPendingCallback(int64_t handle);
size_t pendingCallbackCount();
void clearPendingCallbacks();

} // namespace pilo
