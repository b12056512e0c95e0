#include "win32/owner_thread.h"

#include "support/thread_check.h"

#include <gtest/gtest.h>

namespace {

using testsupport::OnAnotherThread;

// An object that belongs to the thread that made it, with one checked entry point.
class Owned {
  public:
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

} // namespace
