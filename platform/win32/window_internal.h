// Shared inside the windowing part of the layer: the window table, handle encoding,
// thread queues' waiting, and the cross-process channel. Not for callers outside
// platform/win32.
#pragma once

#include "win32/immortal.h"
#include "win32/message_loop.h"
#include "win32/messages.h"
#include "win32/window.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace win32::detail {

// --- Handles ------------------------------------------------------------------
// A window handle encodes its process: bits 32-63 the process id, bits 20-31 a
// random number chosen at process start (so a reused process id does not inherit
// old handles), bits 0-19 a counter. Never 0, 0xFFFF or -1.
struct HandleParts {
    std::uint32_t processId;
    std::uint32_t processTag;
    std::uint32_t serial;
};
HandleParts SplitHandle(HWND hwnd);
std::uint32_t CurrentProcessTag();
bool IsHandleOfThisProcess(HWND hwnd);
bool IsSpecialHandle(HWND hwnd); // null, HWND_BROADCAST or -1

// --- Window table ----------------------------------------------------------------
// Calls the window's current procedure on the calling thread; 0 when the window is
// gone.
LRESULT CallCurrentProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Top-level windows of this process, in creation order.
std::vector<HWND> TopLevelWindows();
// Sends within this process (own thread or another thread); 0 for no window.
LRESULT SendWithinProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool IsWindowOfThisProcess(HWND hwnd);
// Forgets the windows of a thread that ends.
void ForgetWindowsOfThread(DWORD threadId);

// --- Thread queues ------------------------------------------------------------------
// Queues the message for the queue's thread and waits (handling messages sent to
// the calling thread meanwhile) until it is handled. 0 when the queue has shut down.
LRESULT SendToThread(ThreadMessageQueue& target, HWND hwnd, UINT message, WPARAM wParam,
                     LPARAM lParam);
// Waits on the calling thread until the descriptor is readable or hung up, handling
// messages sent to the calling thread's windows meanwhile.
void WaitForDescriptor(int fd);

// --- Between processes ---------------------------------------------------------------
// Only these cross to another process: their parameters are integers (WM_COPYDATA's
// data travels as a copy).
bool CrossesProcesses(UINT message);
// The private folder of the message sockets: created 0700 when missing; empty
// when it is not a folder of this user with no access for others.
std::string MessageFolder();
// Starts this process's socket listener (once); false when it cannot listen.
bool EnsureListening();
LRESULT SendToOtherProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void BroadcastToOtherProcesses(UINT message, WPARAM wParam, LPARAM lParam);
bool IsWindowOfOtherProcess(HWND hwnd);

} // namespace win32::detail
