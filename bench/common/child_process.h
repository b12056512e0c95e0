// A program a benchmark starts as a child of its own (a yardstick, or the program measured): its
// own process group, standard input empty, its output in a log file; ended (SIGTERM, then
// SIGKILL) with the object.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace bench {

class ChildProcess {
  public:
    // Starts `arguments` (the program first, found on PATH) with these environment variables
    // set over this process's own ("NAME=value").
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::filesystem::path& log);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // What it wrote to its log so far.
    std::string Output() const;
    // SIGTERM, then SIGKILL after `grace`; waits for the end.
    void Stop(std::chrono::seconds grace = std::chrono::seconds(30));
    // Once it has ended: whether it exited with status 0, and the resources it used (with the
    // children it waited for).
    bool ExitedWell() const { return exitedWell_; }
    const rusage& Usage() const { return usage_; }

  private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    bool ended_ = false;
    bool exitedWell_ = false;
    rusage usage_{};

    // Notes the end that wait4 reported with `status`.
    void Ended(int status);
};

} // namespace bench
