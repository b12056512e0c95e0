/*
 * Tests the thread-ownership checks. An OwnerThread grants access only to the thread that made it
 * or last adopted it, and a ThreadOwned value checks the same on each Get. Death tests run a
 * checked call on another thread and expect an abort message naming the entry point, or the value
 * and its caller. These checks exist only when they are compiled into the test build, which the
 * first test asserts.
 */
#include "win32/owner_thread.h"
#include "win32/thread_owned.h"

#include "support/thread_check.h"

#include <gtest/gtest.h>

namespace {

using testsupport::OnAnotherThread;

// An object that belongs to the thread that made it, with one checked entry point.
class Owned {
  public:
    // HARROWMERE_CHECK_THREAD aborts when the caller has no access, and its message names
    // Owned::Touch, as the death test expects.
    int Touch() {
        HARROWMERE_CHECK_THREAD(owner_.HasThreadAccess());
        return ++touches_;
    }
    win32::OwnerThread& Owner() { return owner_; }

  private:
    win32::OwnerThread owner_;
    int touches_ = 0;
};

TEST(OwnerThread, TheTestBuildHasTheChecksBuiltIn) {
    EXPECT_TRUE(testsupport::kThreadChecksBuiltIn)
        << "configure the tests with HARROWMERE_THREAD_CHECKS on (the default with tests)";
}

TEST(OwnerThread, OnlyTheThreadThatMadeItHasAccess) {
    win32::OwnerThread owner;
    EXPECT_TRUE(owner.HasThreadAccess());
    bool elsewhere = true;
    OnAnotherThread([&] { elsewhere = owner.HasThreadAccess(); });
    EXPECT_FALSE(elsewhere);
}

TEST(OwnerThread, AdoptingHandsTheObjectToTheCallingThread) {
    Owned owned;
    int touches = 0;
    OnAnotherThread([&] {
        // Adopt moves ownership to the calling thread, so the creating thread has lost access once
        // this returns.
        owned.Owner().Adopt();
        touches = owned.Touch();
    });
    EXPECT_EQ(touches, 1);
    EXPECT_FALSE(owned.Owner().HasThreadAccess());
}

using OwnerThreadDeathTest = testsupport::ThreadCheckDeathTest;

TEST_F(OwnerThreadDeathTest, AnEntryPointCalledFromAnotherThreadAbortsNamingIt) {
    Owned owned;
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(owned.Touch(), "Owned::Touch");
    EXPECT_EQ(owned.Touch(), 1) << "the owner's own call passes";
}

// A process-wide value of one thread, as the UI thread's are kept.
win32::ThreadOwned<int> g_countOfTheMainThread{"g_countOfTheMainThread"};

void CountOnce() {
    ++g_countOfTheMainThread.Get();
}

TEST(ThreadOwned, TheThreadThatMadeTheValueReadsAndWritesIt) {
    // The second argument is the initial value; the first is the name that an abort message uses.
    win32::ThreadOwned<int> value{"value", 41};
    ++value.Get();
    EXPECT_EQ(value.Get(), 42);
}

TEST_F(OwnerThreadDeathTest, AValueUsedFromAnotherThreadAbortsNamingItAndTheCaller) {
    // The expected message is a regular expression, so ".*" admits any qualifier in front of
    // CountOnce.
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(CountOnce(), "g_countOfTheMainThread used in .*CountOnce");
    CountOnce();
    EXPECT_EQ(g_countOfTheMainThread.Get(), 1) << "the owner's own use passes";
}

} // namespace
