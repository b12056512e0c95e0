// One run of the harrowmere executable as a child process of the test, in a ProgramHome.
//
// The program is a desktop program of an ordinary user: when the test runs as root (as inside
// the suite's private network namespace), the child first enters a user namespace of its own
// in which it is user 1000, so that it never takes the machine-wide paths an administrator
// takes. It runs in a process group of its own, its standard input empty and its output
// (standard output and error) collected in a log file that failing checks print.
#pragma once

#include "e2e/support/program_home.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace e2e {

// The full path of the harrowmere executable under test.
const std::string& ProgramPath();

class ProgramRun {
  public:
    // Starts the program with `arguments` (argv[1]...) in `home`'s environment, in
    // `workingFolder` (the home folder when empty).
    ProgramRun(const std::vector<std::string>& arguments, const ProgramHome& home,
               const std::filesystem::path& workingFolder = {});
    // Ends the run (Stop) when it still runs.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits (bounded) until the program has ended by itself: its exit code, -1 when a signal
    // ended it, nothing while it still runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Whether the program still runs.
    bool Running();
    // Ends the program's process group: SIGTERM, then SIGKILL when it has not ended within
    // ten seconds. Does nothing once it has ended.
    void Stop();

    pid_t Pid() const { return pid_; }
    // Everything the program wrote so far, for failure messages.
    std::string Output() const;

  private:
    // Collects the end without waiting; true once the program has ended.
    bool Reap();

    std::filesystem::path log_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

} // namespace e2e
