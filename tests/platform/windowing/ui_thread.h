// A thread that owns one window and runs its message loop, as the UI thread does.
#pragma once

#include "win32/message_loop.h"
#include "win32/time.h"
#include "win32/window.h"

#include <future>
#include <thread>

class UiThread {
  public:
    explicit UiThread(win32::WNDPROC procedure,
                      win32::WindowKind kind = win32::WindowKind::TopLevel) {
        std::promise<void> ready;
        auto started = ready.get_future();
        thread_ = std::thread([&, procedure, kind] {
            queue_ = win32::ThreadMessageQueue::ForCurrentThread();
            threadId_ = win32::GetCurrentThreadId();
            window_ = win32::CreateNativeWindow(procedure, 0, kind);
            ready.set_value();
            win32::RunMessageLoop();
        });
        started.wait();
    }
    ~UiThread() { Stop(); }
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // Ends the loop and the thread (its windows go with it).
    void Stop() {
        if (!thread_.joinable())
            return;
        queue_->Post([] { win32::PostQuitMessage(0); });
        thread_.join();
    }

    win32::HWND Window() const { return window_; }
    win32::DWORD ThreadId() const { return threadId_; }
    win32::ThreadMessageQueue& Queue() const { return *queue_; }

    // Runs the function on the UI thread and waits for it.
    template <class F> auto Run(F function) {
        std::packaged_task<decltype(function())()> task(std::move(function));
        auto result = task.get_future();
        queue_->Post([&task] { task(); });
        return result.get();
    }

  private:
    std::thread thread_;
    std::shared_ptr<win32::ThreadMessageQueue> queue_;
    win32::HWND window_ = nullptr;
    win32::DWORD threadId_ = 0;
};
