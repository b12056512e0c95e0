// A window procedure that speaks the single-instance hand-over between two
// processes, the way the program's window host does: the new instance broadcasts
// the registered message with its window and lParam 0, the running instance
// answers with its own window and lParam 1, and the new instance then sends its
// command line as WM_COPYDATA. Used by the tests and by the peer program.
#pragma once

#include "win32/messages.h"

#include <mutex>
#include <string>
#include <vector>

namespace instance_protocol {

constexpr const char16_t* kName = u"Global\\Harrowmere.WindowingTest.Instance";
constexpr win32::ULONG_PTR kCommandLineTag = 0x484D434C;

struct Instance {
    win32::HWND window = nullptr;
    win32::UINT message = 0;
    bool isSecond = false;
    std::u16string commandLine; // what a second instance hands over
    // What happened, for the checks.
    std::mutex mutex;
    std::vector<std::u16string> received; // command lines taken over
    int foreignCopies = 0;                // WM_COPYDATA with another tag or no data
    int ownBroadcastsIgnored = 0;
    bool handedOver = false; // the second instance's WM_COPYDATA send has returned
};

// The process's one instance; Procedure works on it.
Instance& Current();
win32::LRESULT Procedure(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                         win32::LPARAM lParam);

// The hand-over buffer: the text, then zero bytes; size = characters * 2 + 10.
std::vector<char16_t> HandOverBuffer(const std::u16string& commandLine);

} // namespace instance_protocol
