// This test executable started again as a helper process, with pipes to its standard input
// and output: the helper mode travels in the environment (see helper_modes.cpp).
#pragma once

#include "support/child_process.h"

#include <string>
#include <vector>

// The environment variable that carries the helper mode.
inline constexpr const char* kHelperModeVariable = "WIN32SYS_TEST_HELPER";

class Subprocess : public testsupport::ChildProcess {
  public:
    // Starts the helper; `mode` names what it does, `arguments` are its argv[1...].
    Subprocess(const std::string& mode, const std::vector<std::string>& arguments)
        : ChildProcess("/proc/self/exe", arguments,
                       {std::string(kHelperModeVariable) + "=" + mode}) {}
};
