// What the tests of the owner-thread checks share: running a call on a thread of its own, and
// the death-test expectation that such a call is caught with the name of its entry point.
#pragma once

#include "win32/owner_thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace testsupport {

// Runs `call` on a new thread and waits for it to end.
template <typename Call> void OnAnotherThread(Call&& call) {
    std::thread([&call] { std::forward<Call>(call)(); }).join();
}

// Whether this build checks owner threads (the test command's build does).
inline constexpr bool kThreadChecksBuiltIn =
#if defined(HARROWMERE_THREAD_CHECKS) && HARROWMERE_THREAD_CHECKS
    true;
#else
    false;
#endif

// The base of the death tests of the checks: skipped in a build without them.
class ThreadCheckDeathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!kThreadChecksBuiltIn)
            GTEST_SKIP() << "owner-thread checks are not built in";
    }
};

} // namespace testsupport

// Expects `call`, run on another thread, to end the process with the check's message naming
// `entryPoint` (a regular expression). Death tests of threaded programs re-run the test program
// for the child ("threadsafe"), so nothing the parent's threads hold is copied half-way.
#define EXPECT_CAUGHT_ON_ANOTHER_THREAD(call, entryPoint)                                          \
    do {                                                                                           \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                            \
        EXPECT_DEATH(::testsupport::OnAnotherThread([&] { call; }),                                \
                     "owner-thread check failed: .*" entryPoint);                                  \
    } while (false)
