/*
 * Checks the tick counter and thread identifiers: time advances across a sleep within bounds, and
 * thread ids are non-zero, stable within a thread and different between threads.
 */
#include "win32/time.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace win32;

TEST(Time, TickCountAdvancesAcrossSleep) {
    const DWORD before = GetTickCount();
    Sleep(30);
    const DWORD elapsed = GetTickCount() - before; // unsigned arithmetic survives a wrap
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Time, ThreadIdsDifferBetweenLiveThreads) {
    const DWORD mine = GetCurrentThreadId();
    DWORD other = 0;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other, mine);
    EXPECT_EQ(GetCurrentThreadId(), mine);
}
