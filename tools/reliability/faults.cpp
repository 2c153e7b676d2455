/*
 * Runs the game under one broken condition at a time and reports whether it carried on, logged the
 * trouble and left its data folder as expected. Each Fault pairs a setup, which fills a Context
 * with folders, assets, a server and the log text to look for, with a check made after the game
 * has closed. runFault takes one fault through setup, a short tour and its check inside this
 * process. runAllFaults forks and re-executes the program for each chosen fault, so that changed
 * limits, mounts, users and environment end with the child, and builds the table from the
 * children's log files.
 */
#include "faults.h"

#include "common/promotion/promotion_settings.h"
#include "engine/resources/image.h"
#include "engine/resources/settings_store.h"
#include "fault_setup.h"
#include "game_driver.h"
#include "loopback_http_server.h"
#include "report.h"
#include "tour.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pilo::reliability {
namespace {

using testing::LoopbackHttpServer;

// Must match the file name that GameDriver appends to the writable path, or the checks would look
// at a store the game never opened.
constexpr const char* kStoreName = "settings.sqlite";

// What a fault run has to work with: its own folder (made by the parent, removed by
// it afterwards), the data and asset folders the game is given, and what the checks
// compare with.
struct Context {
    // Under runAllFaults this comes from PILO_FAULT_ROOT, and the parent deletes the whole tree
    // afterwards, so a setup should put what it creates below it.
    fs::path root;
    fs::path data;
    // Stays on the real asset folder unless assetFault points it at an overlay below root.
    fs::path assets = PILO_SOURCE_ASSETS;
    std::vector<uint8_t> damagedBytes; // the store as it was damaged
    // Filled by seeded(); damagedStore derives the damaged bytes from it, and the read-only check
    // compares the final file with it.
    std::vector<uint8_t> storeBefore;  // the store before the run
    std::string method;                // how the fault was made, for the table
    std::string logNeedle;             // what the clear log line holds
    std::unique_ptr<LoopbackHttpServer> server;
    // Handed to GameDriver, which then sleeps a little on frames with a transfer running, so that
    // network replies and limits get wall time to happen.
    bool realTime = false;
    bool storeReadable = true; // whether the seeded values must be visible in the run
    // Read through the game's own store while the driver is still alive; it stays 0 when the key
    // cannot be read, which the read-only and full-folder checks count as a failure.
    int readBackBestScore = 0;
};

// The name selects the fault on the command line, and tried is the wording shown in the table.
// Both functions get the same Context, so whatever setup records there is what check compares
// with.
struct Fault {
    std::string name;
    std::string tried;
    // Returning false ends the fault with a "could not set up" row, and the game is never started.
    std::function<bool(Context&)> setup;
    // Figures for the table; sets ok false when what must hold does not.
    std::function<std::string(Context&, bool& ok)> check;
};

// Computed on each call because a setup may move c.data; a path taken before that would point at
// the wrong folder.
fs::path store(const Context& c)
{
    return c.data / kStoreName;
}

// Needs c.data to be final, including any mount on it, since a file system mounted later would
// hide the seeded file.
bool seeded(Context& c)
{
    fs::create_directories(c.data);
    if (!seedStore(store(c))) {
        return false;
    }
    c.storeBefore = readBytes(store(c));
    return true;
}

// A damaged store: the game must move it aside unchanged and start a fresh one.
Fault damagedStore(const std::string& name, const std::string& tried,
                   std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> damage)
{
    // The damage function is captured by value because the Fault outlives this call. Setup seeds a
    // good store first and damages its bytes, so truncation and same-size replacements start from
    // a real file.
    return {
        name, tried,
        [damage](Context& c) {
            if (!seeded(c)) {
                return false;
            }
            // Kept in the Context so that the check can demand a byte for byte match with the file
            // moved aside.
            c.damagedBytes = damage(c.storeBefore);
            c.logNeedle = "kept as";
            return writeBytes(store(c), c.damagedBytes);
        },
        [](Context& c, bool& ok) {
            const auto aside = movedAsideFiles(c.data);
            std::string f;
            // Exactly one file is expected: none means the damaged store was overwritten or left
            // in place, and two or more mean that the game gave up a store more than once.
            if (aside.size() != 1) {
                ok = false;
                f += std::to_string(aside.size()) + " files moved aside; ";
            } else if (readBytes(aside[0]) != c.damagedBytes) {
                ok = false;
                f += "the file moved aside is not the damaged store; ";
            } else {
                f += "moved aside intact (" + std::to_string(c.damagedBytes.size()) + " bytes); ";
            }
            const auto fresh = readStore(store(c), {"USER_DEF_PLAY_TIMES"});
            // readStore leaves out missing keys, so an empty map means that no play count was
            // saved. A count of at least 1 is required as proof that the new store takes writes.
            if (fresh.empty() || fresh.begin()->second < 1) {
                ok = false;
                f += "the fresh store kept nothing";
            } else {
                f += "fresh store saved (play count " + std::to_string(fresh.begin()->second) + ")";
            }
            return f;
        }};
}

// Seeded store and sentinels, for faults that have nothing to do with the store.
std::string sentinelsKept(Context& c, bool& ok)
{
    // Opens the store file afresh instead of asking the game, so it shows what reached the disk;
    // it must run after the driver has closed its store.
    const std::string p = sentinelProblems(store(c));
    if (!p.empty()) {
        ok = false;
        return "stored values changed: " + p;
    }
    return "stored values kept";
}

// Builds the missing or the corrupt variant of one asset. The real folder is left alone: the game
// gets an overlay of links below the fault's root, in which only this asset differs.
Fault assetFault(const std::string& asset, bool corrupt)
{
    const std::string name = std::string(corrupt ? "asset-corrupt:" : "asset-missing:") + asset;
    const std::string tried = std::string(corrupt ? "asset corrupt: " : "asset missing: ") + asset;
    return {name, tried,
            [asset, corrupt](Context& c) {
                if (!seeded(c)) {
                    return false;
                }
                c.assets = c.root / "assets";
                // Left without a value for the missing case, which overlayAssets takes as an order
                // to leave the file out; a value replaces the file's content.
                std::optional<std::vector<uint8_t>> bytes;
                if (corrupt) {
                    // The file's own first bytes, then garbage: a picture or sheet cut
                    // by a bad copy.
                    auto original = readBytes(fs::path(PILO_SOURCE_ASSETS) / asset);
                    // The junk has the original's size, so only the content is wrong, not the
                    // length, and the copy below has room for the kept bytes.
                    auto junk = garbage(original.size(), 7);
                    // The bound stops the copy at the end of a file shorter than 16 bytes: a 10
                    // byte file would copy 10, a 5000 byte file 16, leaving 4984 bytes of garbage.
                    std::copy_n(original.begin(), std::min<size_t>(16, original.size()),
                                junk.begin());
                    bytes = junk;
                }
                c.method = corrupt ? "first 16 bytes kept, the rest garbage" : "file removed";
                // Only the last path component is searched for, so plist/action1.plist is found in
                // the log as action1.plist whatever folder the message prints.
                c.logNeedle = fs::path(asset).filename().string();
                return overlayAssets(PILO_SOURCE_ASSETS, c.assets, asset, bytes);
            },
            sentinelsKept};
}

// Binds to port 0 so that the system picks a free port, reads the number back and closes the
// socket. Nothing listens there afterwards, so a connection is refused at once instead of timing
// out.
uint16_t closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Used when binding or reading the name back fails.
    uint16_t port = 9;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    ::close(fd);
    return port;
}

// The limit is short so that the slow cases end soon.
void promotionLimitsForFaults()
{
    PromotionLimits limits;
    // Must stay well below the 5000 ms delays of the slow faults: with 1500 ms the transfer is cut
    // 3.5 s before the reply would come.
    limits.transferTimeout = std::chrono::milliseconds(1500);
    setPromotionLimits(limits);
}

// Common frame for the promotion faults. Setup seeds the store, exempts loopback from any proxy in
// the environment, shortens the transfer limit and only then calls serve, which picks the server
// address. The check wants the sentinels kept and no picture file left in the data folder.
Fault promotionFault(const std::string& name, const std::string& tried,
                     std::function<void(Context&)> serve, std::string needle)
{
    return {name, tried,
            [serve, needle](Context& c) {
                if (!seeded(c)) {
                    return false;
                }
                ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
                ::setenv("no_proxy", "127.0.0.1,localhost", 1);
                promotionLimitsForFaults();
                serve(c);
                // Without this the frames would run far faster than the loopback transfers, and
                // the tour could end before a reply or a limit took effect.
                c.realTime = true;
                c.logNeedle = needle;
                return true;
            },
            [](Context& c, bool& ok) {
                std::string f = sentinelsKept(c, ok);
                std::error_code ec;
                // With the error code form, a folder that cannot be opened gives an empty loop
                // instead of an exception.
                for (const auto& entry : fs::directory_iterator(c.data, ec)) {
                    const std::string n = entry.path().filename().string();
                    if (n.find("pic") != std::string::npos) {
                        ok = false;
                        f += "; a picture file was left: " + n;
                    }
                }
                return f;
            }};
}
// A loopback promotion service answering every request with `reply`.
void serveReply(Context& c, const LoopbackHttpServer::Reply& reply)
{
    // The Context owns the server, so it lives through the whole tour; runFault destroys it only
    // after the driver has shut its transfers down.
    c.server = std::make_unique<LoopbackHttpServer>();
    c.server->route("/", reply);
    setPromotionServerAddress(c.server->url(""));
}

// A loopback promotion service whose reply names a picture at `path`, served as `picture`.
void servePicture(Context& c, const std::string& path, const LoopbackHttpServer::Reply& picture)
{
    c.server = std::make_unique<LoopbackHttpServer>();
    LoopbackHttpServer::Reply reply;
    // The reply is two fields split by a bar: the picture's address, then the link. The server has
    // to exist first because the address is built from its own url.
    reply.body = c.server->url(path) + "|http://127.0.0.1/link";
    c.server->route("/", reply);
    c.server->route(path, picture);
    setPromotionServerAddress(c.server->url(""));
}

std::vector<Fault> allFaults()
{
    // Built anew by parent and child alike, so a name the parent passes on is found again in the
    // child. Building the table has no side effects; the work waits in the setup functions.
    std::vector<Fault> faults;

    // --- the writable folder
    faults.push_back({"folder-missing", "writable folder missing (cannot be created)",
                      [](Context& c) {
                          // A regular file where the folder's parent should be.
                          writeBytes(c.root / "not-a-folder", {'k', 'e', 'e', 'p'});
                          // A path that runs through a regular file cannot be created even by
                          // root, so this fault needs neither mounts nor changed modes.
                          c.data = c.root / "not-a-folder" / "pilo";
                          c.logNeedle = "in memory only";
                          c.storeReadable = false;
                          return true;
                      },
                      [](Context& c, bool& ok) {
                          const auto b = readBytes(c.root / "not-a-folder");
                          // The four bytes written by setup must still be there, which shows that
                          // the game did not delete or overwrite the obstacle to make its folder.
                          if (b != std::vector<uint8_t>{'k', 'e', 'e', 'p'}) {
                              ok = false;
                              return std::string("the file in the way was changed");
                          }
                          return std::string("settings kept in memory; nothing written");
                      }});
    faults.push_back({"folder-read-only", "writable folder and store read-only",
                      [](Context& c) {
                          c.data = c.root / "data";
                          fs::create_directories(c.data);
                          // The mount comes before seeding and the read-only remount after it; in
                          // another order the store would be hidden by the mount or could not be
                          // written. 1 << 20 is 1 MiB.
                          if (mountPrivateTmpfs(c.data, 1 << 20)) {
                              c.method = "read-only tmpfs";
                              if (!seeded(c) || !remountReadOnly(c.data)) {
                                  return false;
                              }
                          } else {
                              // Root ignores permission bits, so this branch must also give up
                              // root. Modes are set before the switch, because afterwards the
                              // process no longer owns the files and could not change them.
                              c.method = "modes 0555/0444, run as nobody";
                              if (!seeded(c)) {
                                  return false;
                              }
                              ::chmod(store(c).c_str(), 0444);
                              ::chmod(c.data.c_str(), 0555);
                              if (!dropToNobody()) {
                                  return false;
                              }
                          }
                          c.logNeedle = "read-only";
                          return true;
                      },
                      [](Context& c, bool& ok) {
                          std::string f;
                          // Compares the whole file, so even a rewrite that keeps the same values
                          // counts as a change.
                          if (readBytes(store(c)) != c.storeBefore) {
                              ok = false;
                              f = "the store changed";
                          } else {
                              f = "store unchanged";
                          }
                          // An unchanged file alone would not show that the game read it; this
                          // value comes from the running game's store.
                          if (c.readBackBestScore != 987654321) {
                              ok = false;
                              f += "; stored values not seen in the run";
                          } else {
                              f += "; stored values used";
                          }
                          return f;
                      }});
    faults.push_back({"folder-full", "writable folder full",
                      [](Context& c) {
                          c.data = c.root / "data";
                          fs::create_directories(c.data);
                          // 256 << 10 is 262144 bytes, small enough to fill quickly yet meant to
                          // hold the seeded store, which is written before the rest is used up.
                          if (!mountPrivateTmpfs(c.data, 256 << 10)) {
                              c.method = "file size limit (no mounts here)";
                              if (!seeded(c)) {
                                  return false;
                              }
                              // A write past the limit raises SIGXFSZ, which kills the process by
                              // default. Ignored, the write fails with EFBIG, and the game sees an
                              // ordinary error it has to handle.
                              std::signal(SIGXFSZ, SIG_IGN);
                              rlimit r{};
                              ::getrlimit(RLIMIT_FSIZE, &r);
                              // Only the soft limit is lowered, so the check can raise it again
                              // without privileges. It is set after seeding, as any file write
                              // beyond the first byte now fails.
                              r.rlim_cur = 1;
                              ::setrlimit(RLIMIT_FSIZE, &r);
                          } else {
                              if (!seeded(c)) {
                                  return false;
                              }
                              c.method = "tmpfs filled to the last byte";
                              // Must follow seeding: once the file system is full the store could
                              // not be created.
                              fillFileSystem(c.data);
                          }
                          c.logNeedle = "not saved";
                          return true;
                      },
                      [](Context& c, bool& ok) {
                          rlimit r{};
                          ::getrlimit(RLIMIT_FSIZE, &r);
                          // The limit covers each regular file this process writes, including the
                          // log file that runAllFaults puts in place of stdout, so it is lifted
                          // here before runFault prints the row.
                          r.rlim_cur = r.rlim_max;
                          ::setrlimit(RLIMIT_FSIZE, &r);
                          std::string f = sentinelsKept(c, ok);
                          if (c.readBackBestScore != 987654321) {
                              ok = false;
                              f += "; stored values not seen in the run";
                          }
                          return f;
                      }});

    // --- the settings file
    faults.push_back(damagedStore("store-truncated", "settings file truncated",
                                  [](const std::vector<uint8_t>& b) { return truncatedCopy(b); }));
    faults.push_back(damagedStore("store-zeroed", "settings file zeroed",
                                  [](const auto& b) { return std::vector<uint8_t>(b.size(), 0); }));
    faults.push_back(damagedStore("store-garbage", "settings file replaced by garbage",
                                  [](const auto& b) { return garbage(b.size(), 3); }));
    faults.push_back(damagedStore("store-short-garbage",
                                  "settings file replaced by 40 bytes of text", [](const auto&) {
                                      const std::string t = "this is not a settings store at all\n";
                                      return std::vector<uint8_t>(t.begin(), t.end());
                                  }));

    // --- assets
    for (const char* asset :
         {"home_bg.jpg", "option_bg.jpg", "help_en.jpg", "list_action_box_all.plist",
          "list_action_box_all.pvr.ccz", "game_box_all.plist", "game_box_all.pvr.ccz",
          "plist/action1.plist", "result_bg.jpg"}) {
        // Each of the nine assets gives two faults, so --only asset-missing picks nine of them.
        faults.push_back(assetFault(asset, false));
        faults.push_back(assetFault(asset, true));
    }

    // --- the promotion service
    faults.push_back(promotionFault(
        "promotion-healthy", "promotion server healthy (control: the banner shows)",
        [](Context& c) {
            LoopbackHttpServer::Reply pic;
            // An opaque 100 x 60 picture in the middle of the menu, clear of its buttons.
            const std::vector<uint8_t> px(100 * 60 * 4, 200);
            const auto png = encodePng(px.data(), 100, 60);
            pic.body.assign(png.begin(), png.end());
            servePicture(c, "/banner.png", pic);
        },
        "banner"));
    faults.push_back(promotionFault(
        "promotion-down", "promotion server down (connection refused)",
        [](Context& c) {
            // No server is made, so c.server stays empty; method goes into the row to say how the
            // refusal was produced.
            setPromotionServerAddress("http://127.0.0.1:" + std::to_string(closedPort()));
            c.method = "closed loopback port";
        },
        "promotion request ended early"));
    faults.push_back(promotionFault(
        "promotion-slow", "promotion server slow (reply after 5 s, limit 1.5 s)",
        [](Context& c) {
            LoopbackHttpServer::Reply r;
            r.delay = std::chrono::milliseconds(5000);
            r.body = "x";
            serveReply(c, r);
        },
        // The splash does not wait for it: it says so and goes on.
        "has not answered in"));
    faults.push_back(promotionFault(
        "promotion-reset", "promotion server resets the connection",
        [](Context& c) {
            LoopbackHttpServer::Reply r;
            r.reset = true;
            serveReply(c, r);
        },
        "promotion request ended early"));
    faults.push_back(promotionFault(
        "promotion-picture-reset", "promotion picture download reset half way",
        [](Context& c) {
            LoopbackHttpServer::Reply pic;
            // Sends 4096 of the 100000 bytes announced below, so the client can tell from the
            // length that the picture is incomplete.
            pic.generatedBodyBytes = 4096;
            pic.announcedBodyBytes = 100000; // the connection closes before the end
            servePicture(c, "/pic.png", pic);
        },
        "promotion picture not kept"));
    faults.push_back(promotionFault(
        "promotion-picture-slow", "promotion picture download slower than the limit",
        [](Context& c) {
            LoopbackHttpServer::Reply pic;
            // The first reply, which names the picture, comes at once; only the picture itself is
            // held back past the 1500 ms limit.
            pic.delay = std::chrono::milliseconds(5000);
            pic.body = "late";
            servePicture(c, "/pic.png", pic);
        },
        "has not answered in"));
    return faults;
}

// Makes a log line fit for a table cell. A line over 150 characters is cut to 147 plus three dots,
// exactly 150 again.
std::string firstLine(const LogCapture& log, const std::string& needle)
{
    std::string line = log.firstContaining(needle);
    if (line.size() > 150) {
        line = line.substr(0, 147) + "...";
    }
    // Rows are split by tabs and the parent cuts a child's row at the first newline, so either
    // character inside the cell would break the table.
    for (char& ch : line) {
        if (ch == '\t' || ch == '\n') {
            ch = ' ';
        }
    }
    return line;
}

} // namespace

// Returns 0 when the fault was withstood, 1 when it was not or could not be set up, and 2 for an
// unknown name. The process should end afterwards, since setups change its limits, user or mounts.
int runFault(const std::string& name)
{
    const auto faults = allFaults();
    auto it =
        std::find_if(faults.begin(), faults.end(), [&](const Fault& f) { return f.name == name; });
    if (it == faults.end()) {
        std::fprintf(stderr, "no fault named %s\n", name.c_str());
        return 2;
    }
    const Fault& fault = *it;
    Context c;
    const char* root = std::getenv("PILO_FAULT_ROOT");
    // The fallback serves a fault started by hand; nothing here removes that folder afterwards.
    c.root = root ? fs::path(root) : fs::temp_directory_path() / ("pilo-fault-" + name);
    c.data = c.root / "data";
    fs::create_directories(c.root);
    if (!fault.setup(c)) {
        reportRow("faults", fault.tried, std::string("could not set up: ") + std::strerror(errno),
                  false);
        return 1;
    }

    TourResult r;
    size_t needleLines = 0;
    std::string line;
    size_t warnings = 0;
    {
        // Declared outside the driver's block, so warnings logged while the game boots and while
        // it is torn down are captured too.
        LogCapture log(std::getenv("PILO_FAULT_ECHO") != nullptr);
        {
            GameDriver game({c.assets.string(), c.data.string(), 11, true, c.realTime});
            TourConfig cfg;
            cfg.blocks = 40;
            // The same 10 is the least number of scene changes that passes below; change both
            // together.
            cfg.scenes = 10;
            // At the driver's 60 frames a second this is 1200 frames or 20 seconds of game time,
            // and the idle bound below is 10800 frames or 3 minutes.
            cfg.actionFrameCap = 60 * 20;
            cfg.maxIdleFrames = 60L * 60 * 3;
            r = runTour(game, cfg);
            // Has to happen inside this block, as the driver's destructor closes the store.
            c.readBackBestScore = SettingsStore::instance().getIntegerForKey("BestScore", 0);
        }
        needleLines = log.countContaining(c.logNeedle);
        line = firstLine(log, c.logNeedle);
        warnings = log.total();
    }
    c.server.reset();

    // Surviving the tour is the base condition; the log test and the fault's check can only turn
    // ok to false, never back to true.
    bool ok = !r.stuck && r.scenes >= 10;
    std::string figures =
        std::to_string(r.scenes) + " scene changes, " + std::to_string(r.blocks) + " blocks";
    if (r.stuck) {
        figures += "; STUCK: " + r.stuckWhere;
    }
    if (!c.method.empty()) {
        figures += "; " + c.method;
    }
    // The healthy control has no trouble to log, so its needle is a marker: the row passes on
    // banners seen instead of on log lines.
    if (c.logNeedle == "banner") {
        figures += "; banner shown on " + std::to_string(r.bannersSeen) + " menus";
        ok = ok && r.bannersSeen > 0;
    } else if (needleLines == 0) {
        ok = false;
        figures += "; no log line names it";
    } else {
        figures += "; log (" + std::to_string(needleLines) + " of " + std::to_string(warnings) +
                   " lines): \"" + line + "\"";
    }
    figures += "; " + fault.check(c, ok);
    reportRow("faults", fault.tried, figures, ok);
    return ok ? 0 : 1;
}

// Returns 0 only when no child failed. Rows come out in the order in which children end, not in
// table order, once more than one job runs.
int runAllFaults(const char* self, const std::vector<std::string>& args)
{
    std::string only;
    int jobs = 2;
    fs::path logs = fs::temp_directory_path() / "pilo-fault-logs";
    // Options come in pairs of name and value; an unknown name is skipped with its value, and a
    // last name without a value is ignored.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--only") {
            only = args[i + 1];
        } else if (args[i] == "--jobs") {
            // atoi gives 0 for text that is no number, and with 0 jobs the wait loop below would
            // never let a child start, hence the lower bound of 1.
            jobs = std::max(1, std::atoi(args[i + 1].c_str()));
        } else if (args[i] == "--logs") {
            logs = args[i + 1];
        }
    }
    fs::create_directories(logs);
    struct Child {
        pid_t pid;
        std::string name;
        std::string tried;
        fs::path root;
        fs::path out;
    };
    std::vector<Fault> faults = allFaults();
    std::vector<Child> running;
    int failures = 0;

    const auto finish = [&](const Child& ch, int status) {
        // The child's own row, unless it died or its sanitizer spoke after it.
        std::string row;
        {
            const auto bytes = readBytes(ch.out);
            const std::string text(bytes.begin(), bytes.end());
            const size_t at = text.find("ROW\t");
            if (at != std::string::npos) {
                // If the child died in the middle of its row there is no newline, and the cut then
                // takes the rest of the text.
                row = text.substr(at, text.find('\n', at) - at);
            }
        }
        const bool exited = WIFEXITED(status);
        const int code = exited ? WEXITSTATUS(status) : -1;
        // A row is passed on only when it agrees with the exit status. A row that claims success
        // with status 1, as when a sanitizer reports at exit, is replaced by one that names the
        // status and the log.
        if (!row.empty() && exited && (code == 0 || row.ends_with("\tNO"))) {
            std::printf("%s\n", row.c_str());
        } else {
            const std::string why =
                exited ? "exit status " + std::to_string(code) + " (sanitizer report?)"
                       : std::string("killed by signal ") + std::to_string(WTERMSIG(status));
            reportRow("faults", ch.tried, why + "; see " + ch.out.string(), false);
        }
        failures += (exited && code == 0) ? 0 : 1;
        std::error_code ec;
        // A read-only tmpfs went with the child's mount namespace; modes are undone here.
        for (const auto& e : fs::recursive_directory_iterator(ch.root, ec)) {
            // Links lead into the real assets; chmod would follow them there.
            if (!e.is_symlink(ec)) {
                ::chmod(e.path().c_str(), 0755);
            }
        }
        ::chmod(ch.root.c_str(), 0755);
        fs::remove_all(ch.root, ec);
        std::fflush(stdout);
    };
    // Blocks until some child ends, then closes its books; a process id not in the list is
    // ignored.
    const auto reap = [&] {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        auto it = std::find_if(running.begin(), running.end(),
                               [pid](const Child& ch) { return ch.pid == pid; });
        if (it != running.end()) {
            finish(*it, status);
            running.erase(it);
        }
    };

    for (const Fault& f : faults) {
        // A plain substring test, so one --only value can select a group such as
        // promotion-picture.
        if (!only.empty() && f.name.find(only) == std::string::npos) {
            continue;
        }
        while (int(running.size()) >= jobs) {
            reap();
        }
        std::string safe = f.name;
        std::replace(safe.begin(), safe.end(), '/', '_');
        std::replace(safe.begin(), safe.end(), ':', '_');
        char tmpl[] = "/tmp/pilo-fault-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        if (!made) {
            reportRow("faults", f.tried, "no temporary folder", false);
            ++failures;
            continue;
        }
        ::chmod(made, 0777); // a child that runs as nobody must reach it
        Child ch{0, f.name, f.tried, made, logs / (safe + ".log")};
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(ch.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::setenv("PILO_FAULT_ROOT", made, 1);
            ::execl(self, self, "fault", f.name.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves out the exit handlers and stdio buffers
            // copied from the parent, and with no row in the log the parent reports status 127.
            _exit(127);
        }
        ch.pid = pid;
        running.push_back(ch);
    }
    // The loop above only waits when all job slots are taken, so the last children are still
    // running here.
    while (!running.empty()) {
        reap();
    }
    return failures == 0 ? 0 : 1;
}

} // namespace pilo::reliability
