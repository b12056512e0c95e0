// Two real processes: the single-instance hand-over, a foreign WM_COPYDATA, and
// messages to a window of another process that lives, ends or is killed.
#include "instance_protocol.h"
#include "peer_process.h"
#include "ui_thread.h"

#include "win32/ipc_frame.h"
#include "win32/messages.h"
#include "win32/text.h"
#include "win32/window.h"
#include "win32/window_internal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace win32;

namespace {

std::string Hex(HWND hwnd) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
    return text;
}

HWND FromHex(const std::string& text) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(text, nullptr, 16)));
}

// This process plays the running instance on its UI thread.
struct RunningInstance {
    UiThread ui{[] {
        auto& current = instance_protocol::Current();
        current.message = RegisterWindowMessageW(instance_protocol::kName);
        current.isSecond = false;
        std::lock_guard lock(current.mutex);
        current.received.clear();
        current.foreignCopies = 0;
        return &instance_protocol::Procedure;
    }()};
    instance_protocol::Instance& self = instance_protocol::Current();
};

TEST(SingleInstance, SecondInstanceHandsItsCommandLineOverBeforeItsBroadcastReturns) {
    RunningInstance running;
    const std::string commandLine =
        "\"/usr/bin/harrowmere\" \"magnet:?xt=urn:btih:0123456789abcdef&dn=\xC3\xA9t\xC3\xA9\"";
    PeerProcess second({"second", commandLine});
    // The second instance ignored its own broadcast and returned from it only after
    // its WM_COPYDATA had been handled here.
    EXPECT_EQ(second.ReadLine(), "handed-over=1 ignored=1");
    EXPECT_EQ(second.Wait(), 0);
    std::lock_guard lock(running.self.mutex);
    ASSERT_EQ(running.self.received.size(), 1u);
    EXPECT_EQ(running.self.received[0], Utf8ToUtf16(commandLine));
    EXPECT_EQ(running.self.foreignCopies, 0);
}

TEST(SingleInstance, AWmCopyDataWithAnotherTagIsAnsweredAndIgnored) {
    RunningInstance running;
    PeerProcess foreign({"copydata", Hex(running.ui.Window()), "1234", "evil.torrent"});
    EXPECT_EQ(foreign.ReadLine(), "1"); // TRUE
    EXPECT_EQ(foreign.Wait(), 0);
    std::lock_guard lock(running.self.mutex);
    EXPECT_TRUE(running.self.received.empty());
    EXPECT_EQ(running.self.foreignCopies, 1);
}

TEST(CrossProcess, OnlyRegisteredMessagesAndCopyDataReachAnotherProcess) {
    PeerProcess peer({"window"});
    const HWND remote = FromHex(peer.ReadLine());
    EXPECT_TRUE(IsWindow(remote));
    const UINT probe = RegisterWindowMessageW(u"Harrowmere.WindowingTest.Probe");
    EXPECT_EQ(SendMessageW(remote, probe, 40, 2), 42);
    // A private message could carry pointers of this process: it does not cross.
    EXPECT_EQ(SendMessageW(remote, WM_USER + 1, 0, 0), 0);

    std::string data = "payload";
    COPYDATASTRUCT copy{1, static_cast<DWORD>(data.size()), data.data()};
    EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 7);
    std::string large(MAX_COPYDATA_BYTES, 'x');
    copy = {1, MAX_COPYDATA_BYTES, large.data()};
    EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)),
              static_cast<LRESULT>(MAX_COPYDATA_BYTES));
    copy = {1, 0, nullptr}; // no data: the receiver gets no pointer either
    EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);
    EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, 0), 0); // no structure: not delivered
    large.push_back('x');
    copy = {1, MAX_COPYDATA_BYTES + 1, large.data()};
    EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);

    // The peer's loop ends when its input closes; its window goes with the process.
    peer.CloseInput();
    EXPECT_EQ(peer.Wait(), 0);
    EXPECT_FALSE(IsWindow(remote));
    EXPECT_EQ(SendMessageW(remote, probe, 40, 2), 0);
}

TEST(CrossProcess, AWindowOfAKilledProcessReachesNothingAndItsSocketIsCleared) {
    PeerProcess peer({"window"});
    const HWND remote = FromHex(peer.ReadLine());
    const auto parts = detail::SplitHandle(remote);
    const std::filesystem::path socket = std::filesystem::path(detail::MessageFolder()) /
                                         detail::ipc::SocketName(parts.processId, parts.processTag);
    EXPECT_TRUE(std::filesystem::exists(socket));
    peer.Signal(SIGKILL);
    peer.Wait();
    EXPECT_TRUE(std::filesystem::exists(socket)); // left behind by kill -9
    const UINT probe = RegisterWindowMessageW(u"Harrowmere.WindowingTest.Probe");
    EXPECT_EQ(SendMessageW(remote, probe, 1, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
    // A broadcast passes over what is left of dead processes.
    HWND own = CreateNativeWindow(nullptr);
    EXPECT_EQ(SendMessageW(HWND_BROADCAST, probe, 0, 0), 0);
    DestroyWindow(own);
}

TEST(CrossProcess, PeerSendsBackToAWindowOfThisProcess) {
    UiThread ui([](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == RegisterWindowMessageW(u"Harrowmere.WindowingTest.Back"))
            return static_cast<LRESULT>(wParam) - lParam;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    });
    char message[16];
    std::snprintf(message, sizeof message, "%x",
                  RegisterWindowMessageW(u"Harrowmere.WindowingTest.Back"));
    PeerProcess peer({"send", Hex(ui.Window()), message, "50", "8"});
    EXPECT_EQ(peer.ReadLine(), "42");
    EXPECT_EQ(peer.Wait(), 0);
}

} // namespace
