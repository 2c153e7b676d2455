#pragma once

#include <string>

namespace pilo::bench {

// What every in-process figure runs on: the repo's assets (or PILO_ASSETS), a
// settings store in a fresh temporary folder, SDL started without a display, and the
// process kept on one core.
class BenchEnv {
public:
    static BenchEnv& instance();
    BenchEnv(const BenchEnv&) = delete;
    BenchEnv& operator=(const BenchEnv&) = delete;

    void start();
    void stop();
    const std::string& assetRoot() const { return assetRoot_; }
    const std::string& dataDir() const { return dataDir_; }
    // The desktop program and the probe it is started with; flags may override them.
    std::string program = PILO_PROGRAM;
    std::string presentProbe = PILO_PRESENT_PROBE;

private:
    BenchEnv() = default;
    std::string assetRoot_;
    std::string dataDir_;
    bool started_ = false;
};

} // namespace pilo::bench
