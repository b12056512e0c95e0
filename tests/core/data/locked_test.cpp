/*
 * Tests Locked<T>, which hands its value to a function under a lock. LockRead gives a const
 * reference and lets readers overlap, while LockWrite gives a mutable one and waits for readers
 * and writers to leave. The tests hold threads inside these functions with Gate, a one-shot latch,
 * and use atomics and short sleeps to check who got in when. Further cases cover nesting on one
 * thread, release of the lock when the function throws, a time-out that reports on stderr without
 * giving up, and the shared instances used across the program.
 */
#include "core/locked.h"
#include "core/shared_queues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A latch the test opens by hand, to hold a thread inside a locked function.
class Gate {
  public:
    void Open() { opened.set_value(); }
    void Wait() { shared.wait(); }

  private:
    // A shared_future lets every waiting thread wait on the one promise. Open may be called only
    // once, because a second set_value throws.
    std::promise<void> opened;
    std::shared_future<void> shared = opened.get_future().share();
};

} // namespace

TEST(Locked, WriterWaitsForEveryReaderInside) {
    Locked<std::vector<int>> locked;
    Gate readersMayLeave;
    std::atomic<int> readersInside{0};
    std::atomic<bool> writerDone{false};

    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i)
        readers.emplace_back([&] {
            locked.LockRead([&](const std::vector<int>&) {
                ++readersInside;
                readersMayLeave.Wait();
                EXPECT_FALSE(writerDone); // the write cannot happen while a reader is inside
                --readersInside;
            });
        });
    while (readersInside != 2) // both readers are inside at the same time
        std::this_thread::yield();

    std::thread writer([&] {
        locked.LockWrite([&](std::vector<int>& value) {
            // By the time the writer is let in, both readers must have counted themselves out.
            EXPECT_EQ(readersInside, 0);
            value.push_back(1);
            writerDone = true;
        });
    });
    std::this_thread::sleep_for(50ms); // give the writer the chance to be wrong
    EXPECT_FALSE(writerDone);
    // Releases the readers, and only after they leave can the writer finish.
    readersMayLeave.Open();
    for (auto& reader : readers)
        reader.join();
    writer.join();
    EXPECT_TRUE(writerDone);
    locked.LockRead([](const std::vector<int>& value) { EXPECT_EQ(value.size(), 1u); });
}

TEST(Locked, ReaderArrivingDuringAWriteWaitsUntilItEnds) {
    Locked<int> locked;
    Gate writerMayLeave;
    std::atomic<bool> writerInside{false};
    std::atomic<int> seen{-1};

    std::thread writer([&] {
        locked.LockWrite([&](int& value) {
            writerInside = true;
            writerMayLeave.Wait();
            value = 7;
        });
    });
    // Waits until the writer holds the lock, because a reader started earlier could read the
    // initial 0 first.
    while (!writerInside)
        std::this_thread::yield();
    std::thread reader([&] { locked.LockRead([&](const int& value) { seen = value; }); });
    std::this_thread::sleep_for(50ms);
    // A value of -1 means the reader has not been let in yet.
    EXPECT_EQ(seen, -1);
    writerMayLeave.Open();
    writer.join();
    reader.join();
    EXPECT_EQ(seen, 7); // the reader saw the finished write, never a partial one
}

TEST(Locked, WriteMayReenterReadAndWriteOnItsThread) {
    Locked<int> locked;
    locked.LockWrite([&](int& outer) {
        outer = 1;
        locked.LockRead([](const int& value) { EXPECT_EQ(value, 1); });
        locked.LockWrite([&](int& inner) {
            inner = 2;
            locked.LockWrite([](int& innermost) { innermost = 3; });
        });
        // outer, inner and innermost all refer to the one value, so the innermost write of 3 is
        // what the outer function sees.
        EXPECT_EQ(outer, 3);
    });
    // Every hold was given back: another thread gets the lock in both modes.
    std::thread other([&] {
        locked.LockWrite([](int& value) { value += 1; });
        // The nested writes left 3, and this thread's increment makes 4.
        locked.LockRead([](const int& value) { EXPECT_EQ(value, 4); });
    });
    other.join();
}

TEST(Locked, ReadsNestOnOneThreadWithoutAWriter) {
    Locked<int> locked;
    int depth = 0;
    // If a second read on the same thread waited, this call would never return.
    locked.LockRead([&](const int&) { locked.LockRead([&](const int&) { depth = 2; }); });
    EXPECT_EQ(depth, 2);
}

TEST(Locked, FunctionThatThrowsReleasesTheLock) {
    Locked<int> locked;
    EXPECT_THROW(locked.LockWrite([](int&) { throw std::runtime_error("write failed"); }),
                 std::runtime_error);
    EXPECT_THROW(locked.LockRead([](const int&) { throw std::logic_error("read failed"); }),
                 std::logic_error);
    // If the throw had kept the lock, this thread would wait for ever and join would hang.
    std::thread other([&] {
        locked.LockWrite([](int& value) { value = 5; });
        locked.LockRead([](const int& value) { EXPECT_EQ(value, 5); });
    });
    other.join();
}

TEST(Locked, EmptyFunctionThrowsAfterTakingTheLockAndReleasesIt) {
    Locked<int> locked;
    // Invoking an empty std::function throws bad_function_call, and the lock must still be
    // released afterwards.
    EXPECT_THROW(locked.LockWrite(std::function<void(int&)>()), std::bad_function_call);
    EXPECT_THROW(locked.LockRead(std::function<void(const int&)>()), std::bad_function_call);
    std::thread other([&] { locked.LockWrite([](int& value) { value = 1; }); });
    other.join();
}

TEST(Locked, FunctionObjectIsDestroyedBeforeTheCallReturns) {
    Locked<int> locked;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    // The lambda holds the only owner of token, so watch expires only once LockWrite has destroyed
    // every copy of the function.
    locked.LockWrite([token = std::move(token)](int& value) { value = *token; });
    EXPECT_TRUE(watch.expired());
}

TEST(Locked, ManyThreadsIncrementingLoseNoUpdate) {
    // More threads than one platform wait can take, so writers wait in batches.
    constexpr int kThreads = 70;
    // 70 threads times 50 rounds gives 3500 increments in all.
    constexpr int kRounds = 50;
    Locked<long> counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                long seen = 0;
                counter.LockRead([&](const long& value) { seen = value; });
                counter.LockWrite([&](long& value) {
                    // Nothing lowers the counter, so a value read earlier can never be above the
                    // one seen under the write lock.
                    EXPECT_GE(value, seen);
                    ++value;
                });
            }
        });
    for (auto& thread : threads)
        thread.join();
    counter.LockRead([](const long& value) { EXPECT_EQ(value, kThreads * kRounds); });
}

TEST(Locked, FiniteTimeOutReportsAndStillWaitsForTheLock) {
    Locked<int> locked;
    locked.SetTimeout(20);
    Gate readerMayLeave;
    std::atomic<bool> readerInside{false};
    std::thread reader([&] {
        locked.LockRead([&](const int&) {
            readerInside = true;
            readerMayLeave.Wait();
        });
    });
    while (!readerInside)
        std::this_thread::yield();

    // Capture begins before the writer starts, so its report is caught.
    testing::internal::CaptureStderr();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        locked.LockWrite([&](int& value) {
            value = 1;
            written = true;
        });
    });
    // The sleep lets the writer's time-out run out while the reader still holds the lock.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(written); // the time-out did not let the writer in
    readerMayLeave.Open();
    writer.join();
    reader.join();
    // The capture is read only after both threads are joined, so any report the writer made is
    // already in it.
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(written);
    EXPECT_NE(diagnostics.find("LockWrite debug timeout!"), std::string::npos) << diagnostics;
}

TEST(Locked, SharedInstancesAreUsableFromTheStart) {
    // These shared instances are used with no setup first.
    g_requests.LockWrite([](std::queue<TREQUEST>& queue) {
        TREQUEST request;
        request.kind = TREQ_ADD_FILE;
        request.target.w = u"/tmp/a.torrent";
        request.rowId = 3;
        queue.push(request);
        // The same request is pushed again, so it keeps the target and rowId of the first; only
        // kind and hash differ.
        request.kind = TREQ_REMOVE;
        request.hash = std::string(40, 'A');
        queue.push(request);
    });
    g_requests.LockWrite([](std::queue<TREQUEST>& queue) {
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(queue.front().kind, TREQ_ADD_FILE); // first in, first out
        queue.pop();
        EXPECT_EQ(queue.front().kind, TREQ_REMOVE);
        queue.pop();
    });
    g_scanJobs.LockWrite([](std::queue<ScanJob>& queue) {
        queue.push(ScanJob{std::string(40, 'B'), {u"/tmp/x"}, "name"});
        // std::get<2> reads the third element of the ScanJob tuple, the name.
        EXPECT_EQ(std::get<2>(queue.front()), "name");
        queue.pop();
    });
    // No handles are present at the start.
    g_torrentHandles.LockRead([](const std::vector<libtorrent::torrent_handle>& handles) {
        EXPECT_TRUE(handles.empty());
    });
}
