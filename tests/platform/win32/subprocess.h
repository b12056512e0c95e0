// Runs this test executable again as a helper process: the helper mode is
// passed in the environment (see helper_modes.cpp), with pipes to its
// standard input and output.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

class Subprocess {
  public:
    // Starts the helper; mode names what it does, arguments are its argv[1...].
    Subprocess(const std::string& mode, const std::vector<std::string>& arguments);
    ~Subprocess(); // kills the helper if it still runs
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    // One line of the helper's output, without its newline ("" at the end).
    std::string ReadLine();
    // Everything the helper writes until it closes its output.
    std::string ReadAll();
    void Write(const std::string& text);
    void CloseInput();
    void Kill(int signal);
    // Waits for the end: the exit code, or 128 + the signal that ended it.
    int Wait();

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

// The environment variable that carries the helper mode.
inline constexpr const char* kHelperModeVariable = "WIN32SYS_TEST_HELPER";
