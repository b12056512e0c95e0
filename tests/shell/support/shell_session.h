// What a shell test of the rows and lists sets up: the shared loopback session (g_session with
// English UI texts and a sandbox for payloads and downloads), with the window's lists let go
// before the session when the test ends.
#pragma once

#include "shell/main_window_lists.h"
#include "support/loopback_session.h"
#include "support/text.h"

#include <string>
#include <vector>

namespace shelltest {

using fixtures::kMiB;
using fixtures::kPieceSize;
using testsupport::CopyPrefix;
using testsupport::FileAt;
using testsupport::SetPriority;
using testsupport::WaitForState;
using testsupport::Wide;

class ShellSession : public testsupport::LoopbackSession {
  public:
    ~ShellSession() {
        g_fileList.Get() = nullptr;
        g_torrentList.Get() = nullptr;
    }
};

// The Name1 of every row of a list, in order.
template <typename List> std::vector<std::u16string> NamesOf(const List& rows) {
    std::vector<std::u16string> names;
    for (const auto& row : rows)
        names.push_back(row->Name1().str());
    return names;
}

} // namespace shelltest
