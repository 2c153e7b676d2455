// pilo-bench: runs every figure under Google Benchmark (its table goes to stderr) and
// prints the figures on stdout as "name: value unit" lines.
//
//   pilo-bench [--program PATH] [--probe PATH] [Google Benchmark flags]
//
// --benchmark_filter=REGEX runs a subset; the figures of the rest are not printed.
#include "bench_env.h"
#include "common/game_context.h"
#include "engine/engine_context.h"
#include "figures.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace pilo::bench {
void registerFrameBenchmarks();
void registerDrawBenchmarks();
void registerWindowBenchmarks();
void registerGlesFrameBenchmarks();
void registerProbeBenchmarks();
void registerLoadBenchmarks();
void registerProcessBenchmarks();
int runForPeakRss(char** argv);
} // namespace pilo::bench

int main(int argc, char** argv)
{
    using namespace pilo::bench;
    pilo::EngineContext engine;
    pilo::GameContext game;
    if (argc > 2 && std::strcmp(argv[1], "--peak-rss-of") == 0) {
        return runForPeakRss(argv + 2); // the helper of the memory figure
    }
    auto& env = BenchEnv::instance();
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--program" || a == "--probe") && i + 1 < argc) {
            (a == "--program" ? env.program : env.presentProbe) = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) {
        return 2;
    }
    env.start();
    registerFrameBenchmarks();
    registerDrawBenchmarks();
    registerGlesFrameBenchmarks();
    registerProbeBenchmarks();
    registerLoadBenchmarks();
    registerProcessBenchmarks();
    registerWindowBenchmarks();

    benchmark::ConsoleReporter table;
    table.SetOutputStream(&std::cerr);
    table.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    env.stop();
    Figures::instance().print();
    return 0;
}
