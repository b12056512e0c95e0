// The element model belongs to the UI thread: an element or a window used from another thread
// is caught where the call enters.
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/thread_check.h"

#include <gtest/gtest.h>

namespace {

// Adds a private runtime folder to the shared thread-check fixture; it lives for the length of
// each test.
class ThreadCheckDeathTest : public testsupport::ThreadCheckDeathTest {
  protected:
    testsupport::PrivateDesktopFolders runtimeFolder;
};

TEST_F(ThreadCheckDeathTest, AnElementWrittenFromAnotherThreadIsCaught) {
    auto text = rt::make_self<xaml::TextBlock>();
    // The second argument names the entry point the report must name. Afterwards, the same write
    // on the test's own thread still succeeds.
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(text->Text(u"elsewhere"), "DependencyObject::SetValue");
    text->Text(u"here");
    EXPECT_EQ(text->Text(), u"here");
}

TEST_F(ThreadCheckDeathTest, AnElementReadFromAnotherThreadIsCaught) {
    auto text = rt::make_self<xaml::TextBlock>();
    // Reads are checked as well as writes.
    EXPECT_CAUGHT_ON_ANOTHER_THREAD((void)text->Text(), "DependencyObject::GetValue");
}

TEST_F(ThreadCheckDeathTest, AWindowActivatedFromAnotherThreadIsCaught) {
    auto window = rt::make_self<xaml::Window>();
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(window->Activate(), "Window::Activate");
}

// Unlike the element calls above, TryEnqueue on the window's dispatcher queue works from another
// thread and returns true.
TEST(ThreadCheck, AWindowsQueueServesEveryThread) {
    testsupport::PrivateDesktopFolders runtimeFolder;
    auto window = rt::make_self<xaml::Window>();
    bool queued = false;
    testsupport::OnAnotherThread([&] {
        queued = window->DispatcherQueue()->TryEnqueue(xaml::DispatcherQueueHandler([] {}));
    });
    EXPECT_TRUE(queued);
}

} // namespace
