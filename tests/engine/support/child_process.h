// A child process with its standard input and output connected to the test, for tests that
// need real processes (a second instance, a shutdown that ends its process).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace enginetest {

class ChildProcess {
  public:
    // Starts `program` with `arguments` (argv[1]...) and the test's environment plus `extra`
    // ("NAME=value" entries).
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extra);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of output, or nothing when the output ends or the time runs out.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Reads lines until one equals `line`; every line read is kept in Lines().
    bool WaitForLine(const std::string& line,
                     std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Reads until the output ends.
    void ReadAll(std::chrono::milliseconds limit = std::chrono::seconds(30));
    const std::vector<std::string>& Lines() const { return lines_; }
    void CloseInput();
    // Waits (bounded) for the end and returns the exit code; -1 when it did not end normally
    // in time (it is then killed).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(30));

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
    bool ended_ = false;
};

} // namespace enginetest
