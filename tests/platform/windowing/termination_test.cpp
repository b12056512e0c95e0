// Termination signals close the window they were handed to, on the window's own thread, the
// way an end-task request closes a program's main window.
#include "peer_process.h"
#include "ui_thread.h"

#include "win32/messages.h"
#include "win32/termination.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>

using namespace win32;

namespace {

std::atomic<int> g_closes{0};
std::atomic<DWORD> g_closeThread{0};

LRESULT CountingClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        g_closeThread = GetCurrentThreadId();
        ++g_closes;
        return 0; // this window stays open
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool WaitForCloses(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_closes < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(Termination, EachSignalClosesTheWindowOnItsOwnThread) {
    UiThread ui(&CountingClose);
    CloseWindowOnTermination(ui.Window());
    int expected = 0;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ASSERT_EQ(::kill(::getpid(), signal), 0);
        ASSERT_TRUE(WaitForCloses(++expected));
        EXPECT_EQ(g_closeThread, ui.ThreadId());
    }
    CloseWindowOnTermination(nullptr);
}

TEST(Termination, ASignalAfterTheWindowIsGoneEndsTheProcess) {
    PeerProcess peer({"terminate"});
    ASSERT_EQ(peer.ReadLine(), "ready");
    peer.Signal(SIGTERM);
    EXPECT_EQ(peer.ReadLine(), "closed"); // the window closed the normal way; the process runs
    peer.Signal(SIGTERM);
    EXPECT_EQ(peer.Wait(), 128 + SIGTERM); // no window left: the signal ends it
}

TEST(Termination, ASignalBeforeAWindowIsNamedIsKeptAndClosesTheWindowNamedLater) {
    UiThread ui(&CountingClose);
    const int before = g_closes;
    HoldTerminationRequests();
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0); // still here: the request is kept
    CloseWindowOnTermination(ui.Window());
    ASSERT_TRUE(WaitForCloses(before + 1));
    EXPECT_EQ(g_closeThread, ui.ThreadId());
    CloseWindowOnTermination(nullptr);
}

} // namespace
