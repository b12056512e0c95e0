// Each thread's message queue: messages sent to the thread's windows and work posted
// to the thread, and the loop that handles them.
//
// The UI thread runs RunMessageLoop (or, with the Qt presenter, Qt's event loop,
// which calls PumpPending whenever the wake hook fires). Other threads post work
// with Post and send messages with SendMessageW.
#pragma once

#include "win32/types.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace win32 {

class ThreadMessageQueue {
  public:
    using Work = std::function<void()>;

    // The queue of the calling thread, made on first use. It shuts down when the
    // thread ends.
    static std::shared_ptr<ThreadMessageQueue> ForCurrentThread();

    // Made only by ForCurrentThread.
    class Key {
        Key() = default;
        friend class ThreadMessageQueue;
    };
    explicit ThreadMessageQueue(Key);
    ~ThreadMessageQueue();
    ThreadMessageQueue(const ThreadMessageQueue&) = delete;
    ThreadMessageQueue& operator=(const ThreadMessageQueue&) = delete;

    // The owning thread (GetCurrentThreadId of it).
    DWORD ThreadId() const;
    bool IsCurrentThread() const;

    // Queues work from any thread; it runs in posting order on the owning thread
    // when that thread pumps. False once the queue has shut down.
    bool Post(Work work);

    // Handles every message sent to the thread's windows, then runs the work that
    // was posted before the call. Only on the owning thread. Returns whether
    // anything was handled or run.
    bool PumpPending();

    // Blocks the owning thread until a message or work arrives, the queue shuts
    // down, or the time-out passes. True when something is pending.
    bool WaitForWork(std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

    // The callback runs on whatever thread posts work or sends a message to this
    // queue (and after SetWakeHook when something is already pending), so a
    // foreign event loop can schedule PumpPending on the owning thread. It must
    // not block. Null removes it.
    void SetWakeHook(std::function<void()> hook);

    // For a foreign event loop on the owning thread: the exit code of a
    // PostQuitMessage not yet acted on (clearing it), or nothing.
    std::optional<int> TakeQuitRequest();

    // Refuses further work (Post answers false), drops the work still queued and
    // answers messages still waiting with 0. Any thread may call it.
    void Shutdown();
    bool IsShutDown() const;

    // For the layer itself: the waiting and sent-message machinery.
    struct State;
    State& Internal() { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

// Runs the calling thread's loop: waits for and handles sent messages and posted
// work until PostQuitMessage is called on this thread. Returns its exit code.
int RunMessageLoop();

// Makes the calling thread's RunMessageLoop return the exit code once nothing is
// left to handle.
void PostQuitMessage(int exitCode);

} // namespace win32
