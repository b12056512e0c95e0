// The per-thread queue: posted work, pumping, waiting, the wake hook and the loop.
#include "win32/message_loop.h"
#include "win32/time.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace win32;
using namespace std::chrono_literals;

namespace {

// ForCurrentThread hands back the same queue on each call from one thread, so the tests here that
// run on the main thread share one queue and each leaves it drained. order and threads need no
// lock, because posted work only runs inside PumpPending on this thread.
TEST(ThreadMessageQueue, RunsWorkPostedFromOtherThreadsInOrderOnItsOwnThread) {
    auto queue = ThreadMessageQueue::ForCurrentThread();
    EXPECT_EQ(queue, ThreadMessageQueue::ForCurrentThread());
    EXPECT_FALSE(queue->PumpPending());
    std::vector<int> order;
    std::vector<DWORD> threads;
    std::thread poster([&] {
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(queue->Post([&, i] {
                order.push_back(i);
                threads.push_back(GetCurrentThreadId());
            }));
    });
    poster.join();
    EXPECT_TRUE(order.empty()); // nothing runs before the owner pumps
    // Five posts are pending, so a zero timeout already reports work; after the pump the queue is
    // empty and a 10 ms wait runs out with false.
    EXPECT_TRUE(queue->WaitForWork(0ms));
    EXPECT_TRUE(queue->PumpPending());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (DWORD thread : threads)
        EXPECT_EQ(thread, GetCurrentThreadId());
    EXPECT_FALSE(queue->WaitForWork(10ms));
}

TEST(ThreadMessageQueue, WorkPostedWhilePumpingRunsInTheNextPump) {
    auto queue = ThreadMessageQueue::ForCurrentThread();
    int runs = 0;
    queue->Post([&] {
        ++runs;
        queue->Post([&] { ++runs; });
    });
    // The inner Post runs while the first work item is running, so it waits for the next pump; a
    // single PumpPending call therefore cannot keep running work that keeps posting more.
    queue->PumpPending();
    EXPECT_EQ(runs, 1);
    queue->PumpPending();
    EXPECT_EQ(runs, 2);
}

TEST(ThreadMessageQueue, AnswersFalseOnceShutDownAndDropsWhatWasQueued) {
    // A separate thread gets its own queue, so shutting it down leaves the main thread's queue
    // usable by the other tests that share it.
    std::thread([] {
        auto queue = ThreadMessageQueue::ForCurrentThread();
        bool ran = false;
        EXPECT_TRUE(queue->Post([&] { ran = true; }));
        std::thread([&] { queue->Shutdown(); }).join();
        EXPECT_TRUE(queue->IsShutDown());
        EXPECT_FALSE(queue->Post([&] { ran = true; }));
        queue->PumpPending();
        EXPECT_FALSE(ran);
    }).join();
}

TEST(ThreadMessageQueue, WakeHookFiresOnThePostingThread) {
    auto queue = ThreadMessageQueue::ForCurrentThread();
    std::atomic<DWORD> wokenOn{0};
    queue->SetWakeHook([&] { wokenOn = GetCurrentThreadId(); });
    DWORD poster = 0;
    std::thread([&] {
        poster = GetCurrentThreadId();
        queue->Post([] {});
    }).join();
    EXPECT_EQ(wokenOn.load(), poster);
    // Installing a hook while work is pending fires it at once.
    wokenOn = 0;
    queue->SetWakeHook([&] { wokenOn = GetCurrentThreadId(); });
    EXPECT_EQ(wokenOn.load(), GetCurrentThreadId());
    // The hook is removed before pumping, and the pump returns true because the empty work posted
    // above was still waiting.
    queue->SetWakeHook(nullptr);
    EXPECT_TRUE(queue->PumpPending());
}

TEST(ThreadMessageQueue, WakeHookFiresForAMessageSentFromAnotherThread) {
    auto queue = ThreadMessageQueue::ForCurrentThread();
    HWND window = CreateNativeWindow(nullptr);
    std::atomic<int> wakes{0};
    queue->SetWakeHook([&] { ++wakes; });
    auto sent = std::async(std::launch::async, [&] { return SendMessageW(window, WM_USER, 0, 0); });
    // Spin until the send has woken the queue, then pump until the sending thread has its answer;
    // the send is expected to come back with 0.
    while (wakes.load() == 0)
        std::this_thread::yield();
    while (sent.wait_for(0ms) != std::future_status::ready)
        queue->PumpPending();
    EXPECT_EQ(sent.get(), 0);
    queue->SetWakeHook(nullptr);
    DestroyWindow(window);
}

TEST(ThreadMessageQueue, PumpPendingOnAnotherThreadIsRefused) {
    auto queue = ThreadMessageQueue::ForCurrentThread();
    std::thread([&] { EXPECT_THROW(queue->PumpPending(), std::logic_error); }).join();
}

TEST(MessageLoop, RunsUntilPostQuitMessageAndReturnsItsCode) {
    std::promise<std::shared_ptr<ThreadMessageQueue>> made;
    std::atomic<int> ran{0};
    // The loop thread passes its own queue out through the promise before it enters
    // RunMessageLoop, so every Post below goes to the loop's queue. Work that throws is expected
    // to be skipped: two increments run, and the 7 given to PostQuitMessage becomes the loop's
    // return value.
    auto code = std::async(std::launch::async, [&] {
        made.set_value(ThreadMessageQueue::ForCurrentThread());
        return RunMessageLoop();
    });
    auto queue = made.get_future().get();
    queue->Post([&] { ++ran; });
    queue->Post([] { throw std::runtime_error("failing work does not end the loop"); });
    queue->Post([&] {
        ++ran;
        PostQuitMessage(7);
    });
    EXPECT_EQ(code.get(), 7);
    EXPECT_EQ(ran.load(), 2);
}

} // namespace
