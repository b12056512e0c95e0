// A child process of the test with its standard input and output connected to the test: a
// peer program, a helper mode of the test executable itself, or a program whose output the
// test reads line by line. Its standard error stays the test's own.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// The argv or envp form of `texts`: pointers into them, with the closing null. The texts must
// outlive the pointers.
std::vector<char*> NullTerminated(std::vector<std::string>& texts);

class ChildProcess {
  public:
    // Starts `program` with `arguments` (argv[1]...) and the test's environment, with the
    // "NAME=value" entries of `environment` over it. Throws when it cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});
    // Kills the child (SIGKILL) when it still runs, and collects its end.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of output without its line break (an unfinished last line when the output
    // ends), or "" when the output ended or the time ran out. Every line read is kept in
    // Lines().
    std::string ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Reads lines until one equals `line`; false when the output ended or the time ran out.
    bool WaitForLine(const std::string& line,
                     std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Everything the child writes from here until it closes its output (bytes as they came,
    // NULs included), or until the time runs out; its lines go to Lines() too.
    std::string ReadAll(std::chrono::milliseconds limit = std::chrono::seconds(30));
    const std::vector<std::string>& Lines() const { return lines_; }

    void Write(const std::string& text);
    void CloseInput();
    void Signal(int signal);
    // Waits (bounded) for the end: the exit code, 128 + the number of the signal that ended
    // it, or -1 when it had not ended in time (it is killed then).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(30));

  private:
    // The next line, or nothing when the output ended or the time ran out first.
    std::optional<std::string> NextLine(std::chrono::steady_clock::time_point deadline);
    // Reads what arrives within the time into the buffer; false at the end of the output or
    // when the time ran out.
    bool Fill(std::chrono::steady_clock::time_point deadline);
    void KeepLines(const std::string& text);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
    std::optional<int> exitCode_;
};

} // namespace testsupport
