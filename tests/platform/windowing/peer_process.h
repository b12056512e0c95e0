// The peer program (peer_main.cpp) started with its standard input and output connected to
// the test.
#pragma once

#include "support/child_process.h"

#include <string>
#include <vector>

class PeerProcess : public testsupport::ChildProcess {
  public:
    explicit PeerProcess(const std::vector<std::string>& arguments)
        : ChildProcess(WINDOWING_PEER, arguments) {}
};
