// Runs another program for one download and watches the folder it downloads into: when the
// first data lands there, and when the program is done.
#pragma once

#include "download_yardsticks.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace bench {

// Notes the moment a file under `folder` first holds data on disk (allocated blocks, so a
// sparse or not yet written file does not count), polling until stopped or found.
class FirstDataWatch {
  public:
    FirstDataWatch(std::filesystem::path folder, double start);
    ~FirstDataWatch();
    FirstDataWatch(const FirstDataWatch&) = delete;
    FirstDataWatch& operator=(const FirstDataWatch&) = delete;

    // Seconds from `start` to the first data; negative when none came (yet).
    double Seconds() const { return seconds_.load(); }

  private:
    void Watch();

    std::filesystem::path folder_;
    double start_;
    std::atomic<double> seconds_{-1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct ProgramResult {
    bool finished = false;
    double seconds = 0; // from the start to the end or the finished mark
    double cpu = 0;     // CPU seconds of the whole process
};

// Starts `run`, its output going to `log`, and waits until it ends or its finished mark
// appears (then ends it with SIGTERM), at most `limitSeconds` (then kills it, not finished).
ProgramResult RunProgram(const ProgramRun& run, const std::filesystem::path& log, double start,
                         double limitSeconds);

} // namespace bench
