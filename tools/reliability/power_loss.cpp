/*
 * Checks that a settings commit is all or nothing when its writer dies. The parent,
 * runPowerLoss(), starts this same program as a writer, which stores numbered generations of
 * values and reports each committed one through a pipe. After the writer's death the parent
 * reopens the store and accepts the last reported generation or the one after it. The first round
 * kills at random moments; the second uses a wrapped SQLite file layer that ends the writer at a
 * chosen file operation. Writer and parent must agree on keyName() and valueFor(), as the check
 * recomputes what was written.
 */
#include "power_loss.h"

#include "engine/log.h"
#include "engine/resources/settings_store.h"
#include "report.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pilo::reliability {
namespace {

namespace fs = std::filesystem;

std::string keyName(int i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "pl_key_%03d", i);
    return buf;
}

// The value generation g gives key i: integers for most keys, booleans for every
// fifth, so both kinds are written in one commit.
int valueFor(int i, long g)
{
    // In generation 3, key 7 gets 3007 and key 4, a boolean, gets 1. Neighbouring generations
    // differ in every key: integers by 1000, booleans by flipping.
    return i % 5 == 4 ? int(g % 2) : int(g * 1000 + i);
}
bool isBool(int i)
{
    return i % 5 == 4;
}

// Sets the values only; the caller's flush() afterwards makes them one commit.
void writeGeneration(SettingsStore& store, int keys, long g)
{
    for (int i = 0; i < keys; ++i) {
        if (isBool(i)) {
            store.setBoolForKey(keyName(i), g % 2 != 0);
        } else {
            store.setIntegerForKey(keyName(i), valueFor(i, g));
        }
    }
}

// --- a file layer that dies at the n-th write, sync, truncate or delete of a commit.
// Writes die half way through (a torn write); the rest die before they happen.

struct CrashFile {
    // Must stay the first member: SQLite hands back a pointer to it, and realOf() casts that
    // pointer to the whole struct.
    sqlite3_file base;
    // Points just behind this struct, into the same block that SQLite allocated, so it is never
    // freed on its own.
    sqlite3_file* real;
};

// Counts operations only while gArmed is set, over all files of the process together.
long gOps = 0;
// Counted from 1; a number beyond the commit's last operation lets it run through.
long gDieAt = 0;
bool gArmed = false;
sqlite3_vfs* gRealVfs = nullptr;

bool dueToDie()
{
    // The order of the test matters: while unarmed the counter does not move, so opening and
    // recovery do not shift the numbering.
    return gArmed && ++gOps == gDieAt;
}

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<CrashFile*>(f)->real;
}

int xClose(sqlite3_file* f)
{
    return realOf(f)->pMethods->xClose(realOf(f));
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off)
{
    return realOf(f)->pMethods->xRead(realOf(f), p, n, off);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off)
{
    if (dueToDie()) {
        // Of a 4096-byte write the first 2048 bytes reach the file. _exit() then ends the process
        // without destructors or stdio flushing, so nothing can tidy up or report after the tear.
        realOf(f)->pMethods->xWrite(realOf(f), p, n / 2, off);
        _exit(9);
    }
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (dueToDie()) {
        _exit(9);
    }
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    if (dueToDie()) {
        _exit(9);
    }
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int l)
{
    return realOf(f)->pMethods->xLock(realOf(f), l);
}
int xUnlock(sqlite3_file* f, int l)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1 tells SQLite that the methods end at xDeviceCharacteristics, so the shared-memory and
// mapping slots behind it may stay null.
const sqlite3_io_methods kCrashMethods = {1,
                                          xClose,
                                          xRead,
                                          xWrite,
                                          xTruncate,
                                          xSync,
                                          xFileSize,
                                          xLock,
                                          xUnlock,
                                          xCheckReservedLock,
                                          xFileControl,
                                          xSectorSize,
                                          xDeviceCharacteristics,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* cf = reinterpret_cast<CrashFile*>(f);
    // The room for the real file object comes from the enlarged szOsFile set in installCrashVfs().
    cf->real = reinterpret_cast<sqlite3_file*>(cf + 1);
    const int rc = gRealVfs->xOpen(gRealVfs, name, cf->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Copying the real
    // file's state makes it close exactly what the real layer wants closed.
    cf->base.pMethods = cf->real->pMethods ? &kCrashMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    // In SQLite's delete journal mode, removing the journal is the moment a transaction becomes
    // final, so dying just before it is a case of its own.
    if (dueToDie()) {
        _exit(9);
    }
    return gRealVfs->xDelete(gRealVfs, name, syncDir);
}

// Call it once, before the store opens: a second call would find this layer as the default and
// make it forward to itself.
void installCrashVfs()
{
    // Static because SQLite keeps the pointer after registration.
    static sqlite3_vfs vfs;
    gRealVfs = sqlite3_vfs_find(nullptr);
    vfs = *gRealVfs;
    // Version 3 adds methods for replacing system calls; the cap leaves them out.
    vfs.iVersion = std::min(vfs.iVersion, 2);
    vfs.zName = "pilo-crash";
    vfs.szOsFile = int(sizeof(CrashFile)) + gRealVfs->szOsFile;
    vfs.xOpen = vfsOpen;
    vfs.xDelete = vfsDelete;
    // The 1 makes it the default, so a store that names no file layer goes through it.
    sqlite3_vfs_register(&vfs, 1);
}

// --- the parent's view

struct Check {
    long generation = -1; // the one every key holds; -1 when they differ
    // Empty when the store passed.
    std::string problem;
};

// Reopens the store as the next start of the game would and compares each key with both allowed
// generations. The first value that fits neither ends the check.
Check checkStore(const fs::path& file, int keys, long oldGen, long newGen)
{
    Check c;
    SettingsStore store(file.string());
    std::map<long, int> seen;
    for (int i = 0; i < keys; ++i) {
        // Far below any value of a generation from 0 up, so a missing integer key fits neither and
        // is named in the problem.
        constexpr int kMissing = -0x7ffffff0;
        const int v = isBool(i) ? (store.getBoolForKey(keyName(i), false) ? 1 : 0)
                                : store.getIntegerForKey(keyName(i), kMissing);
        const bool isOld = v == valueFor(i, oldGen);
        const bool isNew = v == valueFor(i, newGen);
        if (!isOld && !isNew) {
            c.problem = keyName(i) + " = " + std::to_string(v) + ", neither generation " +
                        std::to_string(oldGen) + " nor " + std::to_string(newGen);
            store.close();
            return c;
        }
        if (!isBool(i)) {
            seen[isNew ? newGen : oldGen]++;
        }
    }
    store.close();
    // With both generations in the map, part of a commit landed without the rest. An empty map,
    // from a run with no integer keys, fails here too.
    if (seen.size() != 1) {
        c.problem = "keys hold different generations (a commit came apart)";
        return c;
    }
    c.generation = seen.begin()->first;
    // Readable values are not enough: a file set aside under a ".broken-" name shows that the
    // store gave up on the one it found.
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().find(".broken-") != std::string::npos) {
            c.problem = "the store was taken for damaged and moved aside";
        }
    }
    return c;
}

struct Writer {
    // Stays -1 when the pipe or the fork failed; callers test it before reading.
    pid_t pid = -1;
    FILE* out = nullptr;
};

Writer startWriter(const char* self, const fs::path& file, int keys, long from, long dieAt)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // Named strings, because execl() gets pointers into them that must stay valid until the
        // call.
        const std::string k = std::to_string(keys), f = std::to_string(from),
                          d = std::to_string(dieAt);
        ::execl(self, self, "settings-writer", file.c_str(), k.c_str(), f.c_str(), d.c_str(),
                static_cast<char*>(nullptr));
        // Reached only when execl() failed. The pipe then closes without "ready", which
        // waitReady() reports as a writer that did not start.
        _exit(127);
    }
    ::close(fds[1]);
    // The parent's copy of the write end is closed by now, so reading hits the end of the file
    // once the writer is gone.
    return {pid, ::fdopen(fds[0], "r")};
}

// Lines until "ready"; false when the writer ended first.
bool waitReady(Writer& w)
{
    // Reads through the same stream as lastCommitted(), so lines that stdio buffered beyond
    // "ready" are still there later.
    char line[64];
    while (std::fgets(line, sizeof line, w.out)) {
        if (std::strncmp(line, "ready", 5) == 0) {
            return true;
        }
    }
    return false;
}

// The last generation the writer reported as committed, after it has ended.
long lastCommitted(Writer& w, long from, long* ops)
{
    long last = from;
    char line[64];
    while (std::fgets(line, sizeof line, w.out)) {
        if (std::strncmp(line, "ops ", 4) == 0 && ops) {
            *ops = std::atol(line + 4);
        } else if (line[0] >= '0' && line[0] <= '9') {
            last = std::atol(line);
        }
    }
    std::fclose(w.out);
    w.out = nullptr;
    return last;
}

} // namespace

// Takes the file, the number of keys, the starting generation and the operation to die at, in that
// order; 0 for the last means commit until killed.
int runSettingsWriter(const std::vector<std::string>& args)
{
    if (args.size() < 4) {
        return 2;
    }
    const std::string file = args[0];
    const int keys = std::atoi(args[1].c_str());
    long g = std::atol(args[2].c_str());
    const long dieAt = std::atol(args[3].c_str());
    // Goes to stderr, as stdout carries the lines that the parent parses.
    setLogSink([](LogLevel, const std::string& tag, const std::string& text) {
        std::fprintf(stderr, "writer: %s: %s\n", tag.c_str(), text.c_str());
    });
    if (dieAt > 0) {
        gDieAt = dieAt;
        // Has to come before the store is opened, or its files would bypass the crash layer.
        installCrashVfs();
    }
    SettingsStore store(file);
    store.getIntegerForKey(keyName(0)); // open (and roll back what a kill left) first
    std::printf("ready\n");
    std::fflush(stdout);
    if (dieAt > 0) {
        // One commit, dying at the given file operation of it.
        writeGeneration(store, keys, g + 1);
        // Armed around the flush alone, so operation n means the n-th of the commit and not of the
        // opening.
        gArmed = true;
        const bool ok = store.flush();
        gArmed = false;
        if (ok) {
            std::printf("%ld\n", g + 1);
        }
        // Printed only when the commit ran to its end; the parent uses the number as its count of
        // places to die at.
        std::printf("ops %ld\n", gOps);
        std::fflush(stdout);
        store.close();
        return ok ? 0 : 1;
    }
    for (;;) {
        writeGeneration(store, keys, ++g);
        if (!store.flush()) {
            std::fprintf(stderr, "writer: flush failed\n");
            return 1;
        }
        // Reported after the commit, so the report can lag by one: killed between flush and print,
        // the store holds 8 while the parent has read 7.
        std::printf("%ld\n", g);
        // Output to a pipe is buffered in blocks, so without this a kill would lose reports of
        // finished commits.
        std::fflush(stdout);
    }
}

int runPowerLoss(const char* self, const std::vector<std::string>& args)
{
    long kills = 200;
    int keys = 120;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--kills") {
            kills = std::atol(args[i + 1].c_str());
        } else if (args[i] == "--keys") {
            keys = std::atoi(args[i + 1].c_str());
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    char tmpl[] = "/tmp/pilo-power-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const fs::path file = dir / "settings.sqlite";
    {
        // Generation 0 is committed in full, so even a writer killed during its first commit
        // leaves a complete set to compare with.
        SettingsStore seed(file.string());
        writeGeneration(seed, keys, 0);
        seed.flush();
        seed.close();
    }
    setLogSink([](LogLevel level, const std::string& tag, const std::string& text) {
        if (level == LogLevel::Error) {
            std::fprintf(stderr, "E/%s: %s\n", tag.c_str(), text.c_str());
        }
    });

    // Random moments.
    std::mt19937_64 rng(0x5eed);
    long gen = 0;
    long landedOld = 0, landedNew = 0, commits = 0;
    std::string problem;
    const auto t0 = std::chrono::steady_clock::now();
    for (long k = 0; k < kills && problem.empty(); ++k) {
        Writer w = startWriter(self, file, keys, gen, 0);
        if (w.pid < 0 || !waitReady(w)) {
            problem = "the writer did not start";
            break;
        }
        // Between 0 and 24999 microseconds after "ready", so a kill may hit the first commit or a
        // later one.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 25000));
        ::kill(w.pid, SIGKILL);
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        // Read after waitpid(), when no further line can arrive.
        const long reported = lastCommitted(w, gen, nullptr);
        const Check c = checkStore(file, keys, reported, reported + 1);
        if (!c.problem.empty()) {
            problem = "kill " + std::to_string(k + 1) + ": " + c.problem;
            break;
        }
        (c.generation == reported ? landedOld : landedNew)++;
        // From generation 10 to a store that holds 14, four commits survived. The next writer then
        // goes on from 14.
        commits += c.generation - gen;
        gen = c.generation;
    }
    const double randomSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    char figures[400];
    std::snprintf(figures, sizeof figures,
                  "%ld kills of a writer committing %d keys (%.0f s): %ld commits survived; "
                  "after each kill every key held the last reported value (%ld) or the one being "
                  "written (%ld), all keys alike%s%s",
                  kills, keys, randomSeconds, commits, landedOld, landedNew,
                  problem.empty() ? "" : "; FAILED: ", problem.c_str());
    reportRow("power loss", "settings writer killed (SIGKILL) at random moments", figures,
              problem.empty());
    const bool randomOk = problem.empty();

    // Every file operation of one commit, in turn.
    problem.clear();
    long ops = 0;
    {
        // No commit reaches that many operations, so this writer finishes one commit and reports
        // how many it took. If it fails, ops stays 0, the loop below does nothing and the final
        // test fails.
        Writer w = startWriter(self, file, keys, gen, 1L << 40);
        waitReady(w);
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        gen = lastCommitted(w, gen, &ops);
    }
    long points = 0, keptOld = 0, keptNew = 0;
    for (long at = 1; at <= ops && problem.empty(); ++at) {
        Writer w = startWriter(self, file, keys, gen, at);
        if (w.pid < 0 || !waitReady(w)) {
            problem = "the writer did not start";
            break;
        }
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        // Called to drain and close the pipe; the store itself tells which generation survived.
        lastCommitted(w, gen, nullptr);
        const Check c = checkStore(file, keys, gen, gen + 1);
        ++points;
        if (!c.problem.empty()) {
            problem = "operation " + std::to_string(at) + ": " + c.problem;
            break;
        }
        (c.generation == gen ? keptOld : keptNew)++;
        // Moves on only if the new values survived, so each writer starts from what the store
        // holds.
        gen = c.generation;
    }
    std::snprintf(figures, sizeof figures,
                  "%ld file operations per commit (writes, syncs, truncates, deletes), the writer "
                  "killed at each in turn (writes torn half way): %ld kept the old values, %ld "
                  "the new%s%s",
                  ops, keptOld, keptNew, problem.empty() ? "" : "; FAILED: ", problem.c_str());
    reportRow("power loss", "settings writer killed at each file operation of a commit", figures,
              problem.empty() && ops > 0);
    // With an error code, a failed clean-up does not throw and cannot change the result.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return randomOk && problem.empty() && ops > 0 ? 0 : 1;
}

} // namespace pilo::reliability
