/*
 * Tests the mutex and wait functions: recursive ownership per thread, who may release, abandonment
 * when the owning thread ends, and the wait-all and wait-any forms of WaitForMultipleObjects. It
 * also covers races among several threads and calls with bad counts or handles. Mutexes holds one
 * test's unnamed mutex handles. TakenByAnotherThread probes a mutex from a fresh thread and gives
 * back whatever it takes.
 */
#include "win32/sync.h"
#include "win32/time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

using namespace win32;

namespace {

// Closes its mutex handles when the test ends.
class Mutexes {
  public:
    // Every handle is created unnamed. With owned TRUE, the constructing thread is the first owner
    // of each one.
    explicit Mutexes(std::size_t count, BOOL owned = FALSE) {
        for (std::size_t i = 0; i < count; ++i) {
            handles_.push_back(CreateMutexW(nullptr, owned, nullptr));
            EXPECT_NE(handles_.back(), nullptr);
        }
    }
    ~Mutexes() {
        for (HANDLE handle : handles_)
            CloseHandle(handle);
    }
    Mutexes(const Mutexes&) = delete;
    Mutexes& operator=(const Mutexes&) = delete;
    // data() and size() fit the handle-array and count parameters of WaitForMultipleObjects.
    HANDLE operator[](std::size_t i) const { return handles_[i]; }
    const HANDLE* data() const { return handles_.data(); }
    DWORD size() const { return static_cast<DWORD>(handles_.size()); }

  private:
    std::vector<HANDLE> handles_;
};

// Whether another thread could take the object right now (and gives it back).
bool TakenByAnotherThread(HANDLE object) {
    // The probe needs a new thread, because the owner's own wait would succeed recursively and
    // prove nothing.
    bool taken = false;
    std::thread([&] {
        taken = WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
        if (taken)
            ReleaseMutex(object);
    }).join();
    return taken;
}

} // namespace

TEST(SyncMutex, OwnershipIsRecursivePerThread) {
    // Created owned, the mutex is held once, and the extra wait makes two. Two releases are needed
    // before another thread gets it, and a third release fails with ERROR_NOT_OWNER.
    Mutexes m(1, TRUE);
    EXPECT_FALSE(TakenByAnotherThread(m[0]));
    EXPECT_EQ(WaitForSingleObject(m[0], INFINITE), WAIT_OBJECT_0); // second ownership
    EXPECT_TRUE(ReleaseMutex(m[0]));
    EXPECT_FALSE(TakenByAnotherThread(m[0])); // still owned once
    EXPECT_TRUE(ReleaseMutex(m[0]));
    EXPECT_TRUE(TakenByAnotherThread(m[0]));

    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(m[0]));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
}

TEST(SyncMutex, EmptyNameMakesAnUnnamedMutex) {
    // An empty name acts as no name. The second create makes a separate mutex and reports
    // ERROR_SUCCESS, not ERROR_ALREADY_EXISTS.
    HANDLE first = CreateMutexW(nullptr, TRUE, u"");
    HANDLE second = CreateMutexW(nullptr, TRUE, u"");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(ReleaseMutex(second));
    EXPECT_TRUE(TakenByAnotherThread(second));
    EXPECT_FALSE(TakenByAnotherThread(first)); // two separate mutexes
    CloseHandle(first);
    CloseHandle(second);
}

TEST(SyncMutex, OnlyTheOwnerMayRelease) {
    Mutexes m(1, TRUE);
    // A non-owner's release fails without freeing the mutex, as the timed wait on that same thread
    // shows.
    std::thread([&] {
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(m[0]));
        EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
        EXPECT_EQ(WaitForSingleObject(m[0], 20), WAIT_TIMEOUT);
    }).join();
    EXPECT_TRUE(ReleaseMutex(m[0]));
}

TEST(SyncMutex, WaiterWakesWhenTheOwnerReleases) {
    Mutexes m(1, TRUE);
    std::atomic<bool> got = false;
    std::thread waiter([&] {
        got = WaitForSingleObject(m[0], INFINITE) == WAIT_OBJECT_0;
        ReleaseMutex(m[0]);
    });
    // The 20 ms pause lets the waiter block. It must not have returned while the main thread still
    // owns the mutex.
    Sleep(20);
    EXPECT_FALSE(got.load());
    ReleaseMutex(m[0]);
    waiter.join();
    EXPECT_TRUE(got.load());
}

TEST(SyncMutex, MutexOfAnEndedThreadIsAbandonedOnce) {
    Mutexes m(1);
    // The thread takes the mutex and ends without releasing it. The next waiter gets
    // WAIT_ABANDONED along with ownership, and once released the mutex behaves as an ordinary free
    // one.
    std::thread([&] { EXPECT_EQ(WaitForSingleObject(m[0], 0), WAIT_OBJECT_0); }).join();
    EXPECT_EQ(WaitForSingleObject(m[0], 1000), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(m[0]));
    EXPECT_EQ(WaitForSingleObject(m[0], 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m[0]));
}

TEST(SyncMutex, ThreadsRacingOnRecursiveOwnershipKeepExclusion) {
    // Each thread takes the mutex three times over, works, and gives each
    // ownership back; another thread may enter only after the last release.
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    Mutexes m(1);
    std::atomic<int> inside = 0;
    std::atomic<int> violations = 0;
    long long counter = 0; // guarded by the mutex alone
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                for (int depth = 0; depth < 3; ++depth)
                    if (WaitForSingleObject(m[0], INFINITE) != WAIT_OBJECT_0)
                        ++violations;
                // inside counts the threads past their third wait, so any value other than 0
                // before the increment means two threads held the mutex at once.
                if (inside.fetch_add(1) != 0)
                    ++violations;
                ++counter;
                // Two of the three ownerships are given back here, leaving one.
                if (!ReleaseMutex(m[0]) || !ReleaseMutex(m[0]))
                    ++violations;
                inside.fetch_sub(1); // still owned once: nobody else may be inside yet
                if (!ReleaseMutex(m[0]))
                    ++violations;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(violations.load(), 0);
    // Each round adds one, so 6 threads × 2000 rounds must give 12000 if no increment was lost.
    EXPECT_EQ(counter, static_cast<long long>(kThreads) * kRounds);
    EXPECT_TRUE(TakenByAnotherThread(m[0]));
}

TEST(SyncWaitAll, TakesNothingUntilEveryObjectIsFree) {
    Mutexes m(3);
    std::atomic<bool> holderReady = false;
    std::atomic<bool> letGo = false;
    // The holder keeps m[2] until letGo, so the wait-all below cannot finish before then.
    std::thread holder([&] {
        WaitForSingleObject(m[2], INFINITE);
        holderReady = true;
        while (!letGo)
            Sleep(1);
        ReleaseMutex(m[2]);
    });
    while (!holderReady)
        Sleep(1);

    std::atomic<DWORD> result = WAIT_FAILED;
    std::thread waiter([&] {
        result = WaitForMultipleObjects(m.size(), m.data(), TRUE, INFINITE);
        for (DWORD i = 0; i < m.size(); ++i)
            ReleaseMutex(m[i]);
    });
    // The 30 ms pause lets the waiter begin its wait-all before the probes run.
    Sleep(30);
    // While one object is busy, the waiter holds none of the others.
    EXPECT_TRUE(TakenByAnotherThread(m[0]));
    EXPECT_TRUE(TakenByAnotherThread(m[1]));
    // result still holds the WAIT_FAILED it started with, so the wait has not returned.
    EXPECT_EQ(result.load(), WAIT_FAILED);

    letGo = true;
    holder.join();
    waiter.join();
    // Wait-all reports success as WAIT_OBJECT_0, whichever object was freed last.
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
}

TEST(SyncWaitAll, ThreadsRacingOnOverlappingSetsNeverShareAMutex) {
    // Every thread repeatedly takes three of five mutexes at once; a mutex held
    // by two threads, or a deadlock from piecemeal taking, fails the test.
    constexpr int kThreads = 6;
    constexpr int kRounds = 3000;
    Mutexes m(5);
    std::vector<std::atomic<int>> holders(5);
    std::atomic<int> violations = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Seeding with the thread index makes each thread's sequence of subsets repeatable.
            std::mt19937 random(static_cast<unsigned>(t));
            for (int round = 0; round < kRounds; ++round) {
                std::vector<int> indices = {0, 1, 2, 3, 4};
                // Cutting a shuffle to three entries picks three distinct mutexes, so a set never
                // repeats a handle, which a wait-all rejects.
                std::shuffle(indices.begin(), indices.end(), random);
                indices.resize(3);
                HANDLE set[3] = {m[static_cast<std::size_t>(indices[0])],
                                 m[static_cast<std::size_t>(indices[1])],
                                 m[static_cast<std::size_t>(indices[2])]};
                if (WaitForMultipleObjects(3, set, TRUE, INFINITE) != WAIT_OBJECT_0) {
                    ++violations;
                    continue;
                }
                // holders counts the threads inside each chosen mutex, so a previous value other
                // than 0 means two threads share it.
                for (int i : indices)
                    if (holders[static_cast<std::size_t>(i)].fetch_add(1) != 0)
                        ++violations;
                for (int i : indices)
                    holders[static_cast<std::size_t>(i)].fetch_sub(1);
                for (HANDLE h : set)
                    ReleaseMutex(h);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(violations.load(), 0);
}

TEST(SyncWaitAll, OwnersPassAtOnceAndEveryObjectGainsOneOwnership) {
    Mutexes m(MAXIMUM_WAIT_OBJECTS);
    EXPECT_EQ(WaitForSingleObject(m[5], 0), WAIT_OBJECT_0); // already owned once
    // A zero timeout succeeds because this thread already owns m[5] and the rest are free. m[5]
    // ends up owned twice, so after one release each, m[5] is still owned while m[4] is free.
    EXPECT_EQ(WaitForMultipleObjects(m.size(), m.data(), TRUE, 0), WAIT_OBJECT_0);
    for (DWORD i = 0; i < m.size(); ++i)
        EXPECT_TRUE(ReleaseMutex(m[i]));
    EXPECT_FALSE(TakenByAnotherThread(m[5]));
    EXPECT_TRUE(TakenByAnotherThread(m[4]));
    EXPECT_TRUE(ReleaseMutex(m[5]));
    EXPECT_TRUE(TakenByAnotherThread(m[5]));
}

TEST(SyncWaitAny, TakesTheLowestFreeIndex) {
    Mutexes m(3);
    // The short-lived thread leaves m[0] abandoned, and the holder below keeps m[1].
    std::thread([&] { WaitForSingleObject(m[0], 0); }).join(); // abandoned at index 0
    std::atomic<bool> ready = false;
    std::atomic<bool> done = false;
    std::thread holder([&] {
        WaitForSingleObject(m[1], 0);
        ready = true;
        while (!done)
            Sleep(1);
        ReleaseMutex(m[1]);
    });
    while (!ready)
        Sleep(1);
    // Wait-any takes the lowest free index, 0, and reports it as abandoned. With m[1] busy, the
    // wait over {m[1], m[2]} takes m[2], reported as WAIT_OBJECT_0 + 1.
    EXPECT_EQ(WaitForMultipleObjects(3, m.data(), FALSE, 0), WAIT_ABANDONED_0 + 0);
    ReleaseMutex(m[0]);
    HANDLE lastTwo[2] = {m[1], m[2]};
    EXPECT_EQ(WaitForMultipleObjects(2, lastTwo, FALSE, 0), WAIT_OBJECT_0 + 1);
    ReleaseMutex(m[2]);
    done = true;
    holder.join();
}

TEST(SyncWait, TimesOutOnABusyMutex) {
    // The main thread owns both mutexes, so from another thread a zero wait, a 25 ms wait, a
    // wait-all and a wait-any all time out.
    Mutexes m(2, TRUE);
    std::thread([&] {
        EXPECT_EQ(WaitForSingleObject(m[0], 0), WAIT_TIMEOUT);
        EXPECT_EQ(WaitForSingleObject(m[0], 25), WAIT_TIMEOUT);
        EXPECT_EQ(WaitForMultipleObjects(2, m.data(), TRUE, 25), WAIT_TIMEOUT);
        EXPECT_EQ(WaitForMultipleObjects(2, m.data(), FALSE, 25), WAIT_TIMEOUT);
    }).join();
}

TEST(SyncWait, InvalidCallsFail) {
    Mutexes m(MAXIMUM_WAIT_OBJECTS + 1);
    // A count of 0, or 65 (one above MAXIMUM_WAIT_OBJECTS), fails with ERROR_INVALID_PARAMETER in
    // either mode.
    const std::vector<std::pair<DWORD, BOOL>> badCounts = {{0, TRUE}, {65, TRUE}, {65, FALSE}};
    for (const auto& [count, all] : badCounts) {
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(count, m.data(), all, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // The same handle twice in one wait-all set is rejected too.
    HANDLE twice[2] = {m[0], m[0]};
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    HANDLE closed = CreateMutexW(nullptr, FALSE, nullptr);
    EXPECT_TRUE(CloseHandle(closed));
    // A closed handle, a null handle and INVALID_HANDLE_VALUE each make the wait and CloseHandle
    // fail with ERROR_INVALID_HANDLE, and ReleaseMutex fails on them as well.
    for (HANDLE bad : {closed, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(ReleaseMutex(bad));
    }
}
