/*
 * Checks that a DispatcherQueue belongs to one thread. Each thread gets its own queue. Work
 * enqueued from any thread runs in order on the owning thread, and only while that thread pumps;
 * testsupport::PumpUntil pumps until its condition holds. A queue whose thread has ended refuses
 * work. The Window tests use a fixture that holds a testsupport::PrivateDesktopFolders for each
 * test. They check the window's queue and native handle, Activate and the Activated event, and
 * Close, whose Closed handlers can keep the window open by setting Handled.
 */
#include "xaml/dispatcher_queue.h"
#include "xaml/window.h"

#include "support/desktop_folders.h"
#include "support/wait.h"
#include "win32/message_loop.h"
#include "win32/messages.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using xaml::DispatcherQueue;
using xaml::DispatcherQueueHandler;

TEST(DispatcherQueue, RunsWorkFromAnotherThreadInOrderOnTheOwningThread) {
    auto queue = DispatcherQueue::GetForCurrentThread();
    ASSERT_TRUE(queue);
    EXPECT_TRUE(queue->HasThreadAccess());
    const auto uiThread = std::this_thread::get_id();

    std::vector<int> order;
    bool allOnUiThread = true;
    // The poster is joined before any pumping, so all 200 handlers are queued before the first one
    // runs. The handlers write to order and allOnUiThread only when the owning thread runs them.
    std::thread poster([&] {
        EXPECT_FALSE(queue->HasThreadAccess());
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(queue->TryEnqueue(DispatcherQueueHandler([&, i] {
                allOnUiThread = allOnUiThread && std::this_thread::get_id() == uiThread;
                order.push_back(i);
            })));
    });
    poster.join();
    EXPECT_TRUE(order.empty()) << "work runs only when the owning thread pumps";
    // ASSERT is used because the loop below indexes all 200 entries.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return order.size() == 200; }));
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnUiThread);
}

TEST(DispatcherQueue, OneObjectPerThread) {
    auto here = DispatcherQueue::GetForCurrentThread();
    EXPECT_EQ(here, DispatcherQueue::GetForCurrentThread());
    rt::com_ptr<DispatcherQueue> there;
    // The other thread gets its own queue, and that thread has ended by the time of the
    // comparison.
    std::thread([&] { there = DispatcherQueue::GetForCurrentThread(); }).join();
    ASSERT_TRUE(there);
    EXPECT_NE(here, there);
}

TEST(DispatcherQueue, AFailingHandlerDoesNotStopTheOnesAfterIt) {
    auto queue = DispatcherQueue::GetForCurrentThread();
    int ran = 0;
    ASSERT_TRUE(queue->TryEnqueue(DispatcherQueueHandler([&] {
        ++ran;
        throw rt::hresult_error(rt::E_FAIL);
    })));
    ASSERT_TRUE(queue->TryEnqueue(DispatcherQueueHandler([&] { ++ran; })));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ran == 2; }));
}

TEST(DispatcherQueue, RefusesWorkOnceItsThreadHasEnded) {
    rt::com_ptr<DispatcherQueue> queue;
    std::thread([&] { queue = DispatcherQueue::GetForCurrentThread(); }).join();
    bool ran = false;
    // The owning thread ended at join, so TryEnqueue returns false and the handler never runs.
    EXPECT_FALSE(queue->TryEnqueue(DispatcherQueueHandler([&] { ran = true; })));
    EXPECT_FALSE(ran);
}

TEST(DispatcherQueue, ANullHandlerIsRefused) {
    auto queue = DispatcherQueue::GetForCurrentThread();
    // An empty handler throws rather than returning false.
    EXPECT_THROW(queue->TryEnqueue(DispatcherQueueHandler()), rt::hresult_error);
}

class WindowTest : public ::testing::Test {
  protected:
    // The member is built before and destroyed after each test body that uses this fixture.
    testsupport::PrivateDesktopFolders runtimeFolder;
};

TEST_F(WindowTest, HasTheQueueAndANativeWindowOfItsThread) {
    auto window = rt::make_self<xaml::Window>();
    rt::com_ptr<xaml::IWindow> asInterface = window.as<xaml::IWindow>();
    EXPECT_EQ(asInterface->DispatcherQueue(), DispatcherQueue::GetForCurrentThread());
    win32::HWND hwnd = nullptr;
    // get_WindowHandle reports through an HRESULT and an out parameter, not by throwing.
    ASSERT_EQ(window.as<xaml::IWindowNative>()->get_WindowHandle(&hwnd), rt::S_OK);
    EXPECT_NE(hwnd, nullptr);
    EXPECT_TRUE(win32::IsWindow(hwnd));
}

TEST_F(WindowTest, ActivateShowsTheWindowAndRaisesActivated) {
    auto window = rt::make_self<xaml::Window>();
    int activations = 0;
    rt::com_ptr<rt::IInspectable> sender;
    window->Activated(xaml::WindowActivatedEventHandler(
        [&](const rt::com_ptr<rt::IInspectable>& s,
            const rt::com_ptr<xaml::WindowActivatedEventArgs>& args) {
            ++activations;
            sender = s;
            EXPECT_EQ(args->WindowActivationState(), xaml::WindowActivationState::CodeActivated);
        }));
    // Activate raises Activated before it returns, with CodeActivated, and the sender is the same
    // object as the window's IWindow.
    window->Activate();
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(rt::same_object(sender, window.as<xaml::IWindow>()));
    EXPECT_TRUE(win32::IsWindowVisible(window->WindowHandle()));
    window->ExtendsContentIntoTitleBar(true);
    EXPECT_TRUE(window->ExtendsContentIntoTitleBar());
}

TEST_F(WindowTest, ClosedHandlersRunAndCanKeepTheWindowOpen) {
    auto window = rt::make_self<xaml::Window>();
    int closings = 0;
    bool keepOpen = true;
    window->Closed(xaml::WindowClosedEventHandler(
        [&](const rt::com_ptr<rt::IInspectable>&, const rt::com_ptr<xaml::WindowEventArgs>& args) {
            ++closings;
            args->Handled(keepOpen);
        }));
    // Handled set to true in the Closed handler cancels the close, so the window stays open.
    window->Close();
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(window->IsClosed());

    keepOpen = false;
    // A WM_CLOSE reaching the window's procedure closes it the same way.
    win32::SendMessageW(window->WindowHandle(), win32::WM_CLOSE, 0, 0);
    EXPECT_EQ(closings, 2);
    EXPECT_TRUE(window->IsClosed());
    // Close on a closed window does not raise Closed again.
    window->Close();
    EXPECT_EQ(closings, 2) << "a closed window stays closed";
}

} // namespace
