// pilo-replay-tool: looks inside replay files and measures the format.
//   info FILE...     header, the end state and what the events are
//   hour-size        bytes of an hour of busy play (keys, moves and touch drags)
#include "replay/replay_file.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

namespace {

using pilo::replay::Event;

int info(const char* path)
{
    std::string error;
    const auto r = pilo::replay::readFile(path, error);
    if (!r) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return 1;
    }
    const auto& h = r->header;
    std::printf("%s: program %s, %s stage %d, seed %016llx, entry %d, window %gx%g\n", path,
                h.programVersion.c_str(), h.actionMode ? "action" : "classic", int(h.stage),
                (unsigned long long)h.seed, int(h.entry), double(h.windowWidth),
                double(h.windowHeight));
    std::printf("  keys");
    for (const std::string& key : h.keys) {
        std::printf(" %s", key.c_str());
    }
    std::printf(", repeat %d ms then every %d ms, soft drop every %d ms\n", h.repeatDelayMs,
                h.repeatIntervalMs, h.softDropMs);
    std::printf("  end at tick %u: score %d lines %d level %d digest %016llx\n", h.endTick, h.score,
                h.lines, h.level, (unsigned long long)h.digest);
    static constexpr const char* kKinds[] = {"keydown", "keyup",      "touch",
                                             "move",    "background", "foreground"};
    static constexpr const char* kOps[] = {"hold", "turn", "move-left", "move-right", "hard-drop"};
    std::map<std::string, int> counts;
    for (const Event& e : r->events) {
        std::string name = kKinds[int(e.kind)];
        if (e.kind == Event::Kind::Op) {
            name += std::string(" ") + kOps[int(e.op)];
        } else if (e.kind == Event::Kind::KeyDown) {
            name += std::string(" ") + pilo::replay::gameKeyNames()[e.key];
        }
        ++counts[name];
    }
    std::printf("  %zu events:", r->events.size());
    for (const auto& [name, n] : counts) {
        std::printf(" %s %d;", name.c_str(), n);
    }
    std::printf("\n");
    return 0;
}

// Harder on the format than real play: a key every 0.3 s, an autoplayer's move every
// 0.1 s and a finger dragging for half of every second, with ten moved events a second.
int hourSize()
{
    pilo::replay::Replay r;
    r.header.endTick = 60 * 60 * 60;
    std::mt19937 random(7);
    float x = 160, y = 200;
    for (uint32_t t = 0; t < r.header.endTick; ++t) {
        if (t % 18 == 0) {
            Event e;
            e.tick = t;
            e.kind = random() % 2 ? Event::Kind::KeyDown : Event::Kind::KeyUp;
            e.key = uint8_t(random() % 13);
            r.events.push_back(e);
        }
        if (t % 6 == 0) {
            Event e;
            e.tick = t;
            e.kind = Event::Kind::Op;
            e.op = Event::Op(random() % 5);
            r.events.push_back(e);
        }
        if (t % 60 < 30 && t % 6 == 3) {
            x += float(int(random() % 21) - 10);
            y += float(int(random() % 21) - 10);
            Event e;
            e.tick = t;
            e.kind = Event::Kind::Touch;
            e.phase = t % 60 == 3 ? 0 : (t % 60 == 27 ? 2 : 1);
            e.x = x;
            e.y = y;
            r.events.push_back(e);
        }
    }
    const size_t bytes = pilo::replay::encode(r).size();
    std::printf("replay_hour_bytes: %zu bytes (%zu events)\n", bytes, r.events.size());
    // The format promises an hour of play well under a megabyte.
    return bytes < 512 * 1024 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "info") == 0) {
        int status = 0;
        for (int i = 2; i < argc; ++i) {
            status |= info(argv[i]);
        }
        return status;
    }
    if (argc == 2 && std::strcmp(argv[1], "hour-size") == 0) {
        return hourSize();
    }
    std::fprintf(stderr, "usage: pilo-replay-tool info FILE... | hour-size\n");
    return 2;
}
