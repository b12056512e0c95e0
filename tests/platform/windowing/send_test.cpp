// SendMessageW within a process: on the window's own thread, across threads, nested
// sends, broadcasts and handles of no window.
#include "ui_thread.h"

#include "win32/messages.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

using namespace win32;

namespace {

constexpr UINT WM_TORRENT_FINISHED = WM_USER + 0x131;
constexpr UINT kAskBack = WM_USER + 7;
constexpr UINT kWhichThread = WM_USER + 8;

// ThreadReporter sets this to the thread that ran it, so a test can tell where its message was
// handled; every kWhichThread overwrites it, across tests.
std::atomic<DWORD> g_handledOn{0};

LRESULT ThreadReporter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWhichThread) {
        g_handledOn = GetCurrentThreadId();
        // wParam * 10 + lParam: 4 and 2 give 42, and 7 and 3 give 73.
        return static_cast<LRESULT>(wParam * 10) + lParam;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(SendMessage, OnTheWindowsOwnThreadCallsTheProcedureDirectly) {
    HWND window = CreateNativeWindow(&ThreadReporter);
    EXPECT_EQ(SendMessageW(window, kWhichThread, 4, 2), 42);
    EXPECT_EQ(g_handledOn.load(), GetCurrentThreadId());
    EXPECT_TRUE(DestroyWindow(window));
}

TEST(SendMessage, FromAnotherThreadBlocksUntilTheWindowsThreadHandledIt) {
    UiThread ui(&ThreadReporter);
    // Keep the UI thread busy: the send can only complete once it is free again.
    std::promise<void> release;
    std::promise<void> busy;
    auto released = release.get_future().share();
    // The posted work signals busy once it runs and then blocks the UI thread until release is
    // set. Waiting on busy makes the sender start only once that thread is occupied.
    ui.Queue().Post([released, &busy] {
        busy.set_value();
        released.wait();
    });
    busy.get_future().wait();
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        EXPECT_EQ(SendMessageW(ui.Window(), kWhichThread, 7, 3), 73);
        returned = true;
    });
    // This is a timing check: after 100 ms the send must still be blocked while the UI thread is
    // held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned.load());
    release.set_value();
    sender.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(g_handledOn.load(), ui.ThreadId());
}

// Window B answers kAskBack by sending kWhichThread back to the window in wParam.
LRESULT AskBack(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAskBack)
        return SendMessageW(reinterpret_cast<HWND>(wParam), kWhichThread, 1, 5) + 1000;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(SendMessage, AThreadBlockedInASendStillHandlesMessagesSentToItsWindows) {
    UiThread a(&ThreadReporter);
    UiThread b(&AskBack);
    // Thread A sends to B; B's procedure sends back to A while A is blocked.
    const LRESULT result = a.Run([&] {
        return SendMessageW(b.Window(), kAskBack, reinterpret_cast<WPARAM>(a.Window()), 0);
    });
    EXPECT_EQ(result, 1015);
    EXPECT_EQ(g_handledOn.load(), a.ThreadId());
}

TEST(SendMessage, TwoThreadsSendingToEachOtherAtOnceBothComplete) {
    UiThread a(&AskBack);
    UiThread b(&AskBack);
    // Both threads block at the same time, each sending to the other; both complete only if each
    // handles the incoming send while its own send is waiting.
    auto fromA = std::async(std::launch::async, [&] {
        return a.Run([&] {
            return SendMessageW(b.Window(), kAskBack, reinterpret_cast<WPARAM>(a.Window()), 0);
        });
    });
    auto fromB = std::async(std::launch::async, [&] {
        return b.Run([&] {
            return SendMessageW(a.Window(), kAskBack, reinterpret_cast<WPARAM>(b.Window()), 0);
        });
    });
    // AskBack's nested kWhichThread goes to an AskBack window: DefWindowProcW gives 0.
    EXPECT_EQ(fromA.get(), 1000);
    EXPECT_EQ(fromB.get(), 1000);
}

struct FinishedToast {
    std::mutex mutex;
    std::u16string title;
    std::u16string name;
    DWORD thread = 0;
};
FinishedToast g_toast;

LRESULT MainWindowLike(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The texts are copied out here. The pointers refer to strings of the sending thread, which
    // stay alive because that thread's SendMessageW does not return before this procedure has.
    if (message == WM_TORRENT_FINISHED && wParam && lParam) {
        std::lock_guard lock(g_toast.mutex);
        g_toast.title = reinterpret_cast<const char16_t*>(wParam);
        g_toast.name = reinterpret_cast<const char16_t*>(lParam);
        g_toast.thread = GetCurrentThreadId();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(SendMessage, AnEngineThreadReachesTheWindowOnTheUiThreadWithItsTexts) {
    UiThread ui(&MainWindowLike);
    std::thread engine([&] {
        const std::u16string title = u"Torrent Finished";
        const std::u16string name = u"Fichier été ✓";
        SendMessageW(ui.Window(), WM_TORRENT_FINISHED, reinterpret_cast<WPARAM>(title.c_str()),
                     reinterpret_cast<LPARAM>(name.c_str()));
    });
    engine.join();
    std::lock_guard lock(g_toast.mutex);
    EXPECT_EQ(g_toast.title, u"Torrent Finished");
    EXPECT_EQ(g_toast.name, u"Fichier été ✓");
    EXPECT_EQ(g_toast.thread, ui.ThreadId());
}

TEST(SendMessage, HandlesOfNoWindowReachNothing) {
    // A null handle, the all-ones value and a number that belongs to no window: each is answered
    // with 0.
    const HWND none[] = {nullptr, reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)),
                         reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x12345))};
    for (HWND hwnd : none)
        EXPECT_EQ(SendMessageW(hwnd, kWhichThread, 1, 1), 0);
    HWND window = CreateNativeWindow(&ThreadReporter);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    // After DestroyWindow the old handle names no window, so a send to it also yields 0.
    EXPECT_EQ(SendMessageW(window, kWhichThread, 1, 1), 0);
}

TEST(SendMessage, AMessageWaitingForAThreadThatEndsIsAnsweredWithZero) {
    std::promise<HWND> created;
    std::promise<void> release;
    auto released = release.get_future();
    // This thread owns a window but never handles its messages, then ends.
    std::thread owner([&] {
        created.set_value(CreateNativeWindow(&ThreadReporter));
        released.wait();
    });
    const HWND window = created.get_future().get();
    // The send starts while the owner waits and never pumps; the 50 ms sleep gives it time to be
    // queued before the owner ends. The window goes with its thread, and the waiting send is
    // answered with 0 instead of staying blocked.
    auto result =
        std::async(std::launch::async, [&] { return SendMessageW(window, kWhichThread, 1, 1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.set_value();
    owner.join();
    EXPECT_EQ(result.get(), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(SendMessageW(window, kWhichThread, 1, 1), 0);
}

std::atomic<int> g_broadcastsSeen{0};
LRESULT CountBroadcasts(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RegisterWindowMessageW(u"Harrowmere.WindowingTest.Count")) {
        ++g_broadcastsSeen;
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(SendMessage, BroadcastReachesEveryTopLevelWindowOfTheProcessButNoPrivateOne) {
    UiThread first(&CountBroadcasts);
    UiThread second(&CountBroadcasts);
    UiThread hidden(&CountBroadcasts, WindowKind::Private);
    HWND own = CreateNativeWindow(&CountBroadcasts);
    // The broadcast itself returns 0. Three windows count it: those of first and second, and own,
    // which is called directly on this thread; the Private window of hidden is passed over.
    EXPECT_EQ(SendMessageW(HWND_BROADCAST,
                           RegisterWindowMessageW(u"Harrowmere.WindowingTest.Count"), 0, 0),
              0);
    EXPECT_EQ(g_broadcastsSeen.load(), 3);
    DestroyWindow(own);
}

TEST(RegisterWindowMessage, GivesTheSameIdForTheSameNameRegardlessOfCase) {
    const UINT id =
        RegisterWindowMessageW(u"Global\\Harrowmere{2392B4A1-02B0-45D4-AAAA-0D6552496844}");
    // Registered ids fall from 0xC000 to 0xFFFF. A name differing only in case maps to the same
    // id, a different name gets a different id, and an empty or null name gets 0.
    EXPECT_GE(id, 0xC000u);
    EXPECT_LE(id, 0xFFFFu);
    EXPECT_EQ(id,
              RegisterWindowMessageW(u"GLOBAL\\harrowmere{2392b4a1-02b0-45d4-aaaa-0d6552496844}"));
    EXPECT_NE(id, RegisterWindowMessageW(u"Global\\Harrowmere"));
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
    EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
}

} // namespace
