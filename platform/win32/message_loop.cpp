/*
 * Gives each thread a message queue, created on first use, that other threads feed in two ways.
 * Posted work runs later in FIFO order; a sent message blocks its sender until the owning thread
 * runs the window procedure and stores the result. An eventfd per queue wakes the owner, and a
 * wake hook lets a foreign event loop pump instead of RunMessageLoop. A thread waiting on its own
 * send keeps handling messages sent to it, and at thread exit the queue shuts down and any
 * stranded sender gets 0.
 */
#include "win32/message_loop.h"

#include "win32/owner_thread.h"
#include "win32/time.h"
#include "win32/window_internal.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace win32 {

namespace {

// A message waiting for another thread to handle it.
struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    // Stored with release after result is written; the sender loads it with acquire, so it sees
    // the result.
    std::atomic<bool> done{false};
    // Keeps the sender's queue, and so its eventfd, alive until the reply is signaled.
    std::shared_ptr<ThreadMessageQueue> sender;
};

} // namespace

struct ThreadMessageQueue::State {
    DWORD threadId = GetCurrentThreadId();
    OwnerThread owner;
    // A non-blocking eventfd counter: Signal adds to it and Drain resets it to zero.
    int eventFd = -1;
    std::mutex mutex;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<Work> posted;
    std::function<void()> wakeHook;
    bool shutDown = false;
    // Touched only by the owning thread.
    bool quitRequested = false;
    int quitCode = 0;

    // Makes a waiter on this queue look again.
    void Signal() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(eventFd, &one, sizeof one);
    }

    // Signals and tells a foreign event loop that there is something to pump.
    void Wake() {
        Signal();
        // The hook is copied under the lock and called outside it, so a hook that posts or sets a
        // new hook does not deadlock on the mutex.
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex);
            hook = wakeHook;
        }
        if (hook)
            hook();
    }

    void Drain() const {
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t got = ::read(eventFd, &count, sizeof count);
    }

    bool HasPending() {
        std::lock_guard lock(mutex);
        // Shutdown counts as pending, so a waiter returns and sees it.
        return !sent.empty() || !posted.empty() || shutDown;
    }

    // Handles the messages other threads sent to this thread's windows.
    bool HandleSentMessages() {
        bool handled = false;
        for (;;) {
            std::shared_ptr<SentMessage> item;
            {
                std::lock_guard lock(mutex);
                if (sent.empty())
                    return handled;
                item = std::move(sent.front());
                sent.pop_front();
            }
            handled = true;
            LRESULT result = 0;
            try {
                // The procedure runs with the lock released, so it may post or send to this same
                // queue; if it throws, the error is logged and the sender still gets 0.
                result = detail::CallCurrentProcedure(item->hwnd, item->message, item->wParam,
                                                      item->lParam);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "window procedure failed: %s\n", error.what());
            } catch (...) {
                std::fprintf(stderr, "window procedure failed\n");
            }
            Complete(*item, result);
        }
    }

    static void Complete(SentMessage& item, LRESULT result) {
        item.result = result;
        item.done.store(true, std::memory_order_release);
        // Signaling the sender's eventfd ends its poll in WaitHandlingSent, so it checks done
        // again.
        if (item.sender)
            item.sender->Internal().Signal();
    }

    // Blocks until `finished` holds or `fd` (when not -1) is readable, handling
    // messages sent to this thread meanwhile.
    void WaitHandlingSent(const std::function<bool()>& finished, int fd) {
        for (;;) {
            // Draining before handling and checking means that a Signal landing after the check
            // leaves the counter non-zero, so the poll below still returns at once.
            Drain();
            HandleSentMessages();
            if (finished && finished())
                return;
            pollfd fds[2] = {{eventFd, POLLIN, 0}, {fd, POLLIN, 0}};
            const nfds_t count = fd >= 0 ? 2 : 1;
            const int ready = ::poll(fds, count, -1);
            if (ready < 0 && errno != EINTR)
                throw std::system_error(errno, std::generic_category(), "poll");
            // A readable fd ends the wait after one more pass over sent messages; an eventfd
            // wakeup only loops.
            if (fd >= 0 && ready > 0 && fds[1].revents != 0) {
                HandleSentMessages();
                return;
            }
        }
    }
};

namespace {

// Shuts the thread's queue down when the thread ends.
struct QueueOwner {
    std::shared_ptr<ThreadMessageQueue> queue;
    ~QueueOwner() {
        if (!queue)
            return;
        // Runs as the thread exits: its windows are forgotten first, then Shutdown releases any
        // sender still waiting on this queue.
        detail::ForgetWindowsOfThread(queue->ThreadId());
        queue->Shutdown();
    }
};

thread_local QueueOwner t_queue;

} // namespace

ThreadMessageQueue::ThreadMessageQueue(Key) : state_(std::make_unique<State>()) {
    state_->eventFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state_->eventFd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

ThreadMessageQueue::~ThreadMessageQueue() {
    if (state_->eventFd >= 0)
        ::close(state_->eventFd);
}

std::shared_ptr<ThreadMessageQueue> ThreadMessageQueue::ForCurrentThread() {
    // Created once per thread and held by the thread_local owner until the thread ends.
    if (!t_queue.queue)
        t_queue.queue = std::make_shared<ThreadMessageQueue>(Key{});
    return t_queue.queue;
}

DWORD ThreadMessageQueue::ThreadId() const {
    return state_->threadId;
}

bool ThreadMessageQueue::IsCurrentThread() const {
    return state_->owner.HasThreadAccess();
}

bool ThreadMessageQueue::Post(Work work) {
    if (!work)
        return false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->shutDown)
            return false;
        state_->posted.push_back(std::move(work));
    }
    state_->Wake();
    return true;
}

bool ThreadMessageQueue::PumpPending() {
    if (!IsCurrentThread())
        throw std::logic_error("PumpPending runs only on the queue's own thread");
    state_->Drain();
    bool handled = state_->HandleSentMessages();
    std::size_t count = 0;
    {
        std::lock_guard lock(state_->mutex);
        count = state_->posted.size();
    }
    // Runs only as many posted items as were queued on entry, so work that posts more work cannot
    // keep this call going. With 3 queued and the first posting 2 more, this call runs 3 and
    // leaves 2 for the next.
    for (; count > 0; --count) {
        Work work;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->posted.empty())
                break;
            work = std::move(state_->posted.front());
            state_->posted.pop_front();
        }
        handled = true;
        try {
            work();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "posted work failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "posted work failed\n");
        }
        // Messages sent meanwhile go before the rest of the posted work.
        state_->HandleSentMessages();
    }
    return handled;
}

bool ThreadMessageQueue::WaitForWork(std::chrono::milliseconds timeout) {
    // milliseconds::max() means no deadline; any other timeout is measured on the steady clock.
    const bool forever = timeout == std::chrono::milliseconds::max();
    const auto deadline = forever ? std::chrono::steady_clock::time_point::max()
                                  : std::chrono::steady_clock::now() + timeout;
    for (;;) {
        state_->Drain();
        if (state_->HasPending())
            return true;
        int wait = -1;
        if (!forever) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            // Capped at 2^30 ms so the poll timeout fits in an int; the loop works out the time
            // left again.
            wait = static_cast<int>(std::min<long long>(left.count(), 1 << 30));
        }
        pollfd fd{state_->eventFd, POLLIN, 0};
        if (::poll(&fd, 1, wait) < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "poll");
    }
}

void ThreadMessageQueue::SetWakeHook(std::function<void()> hook) {
    bool pending = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->wakeHook = std::move(hook);
        // A hook installed while work is already queued is woken at once, so that work is not
        // missed.
        pending = state_->wakeHook && (!state_->sent.empty() || !state_->posted.empty());
    }
    if (pending)
        state_->Wake();
}

std::optional<int> ThreadMessageQueue::TakeQuitRequest() {
    // One-shot: reading the request clears it. There is no lock, as only the owning thread touches
    // these fields.
    if (!state_->quitRequested)
        return std::nullopt;
    state_->quitRequested = false;
    return state_->quitCode;
}

void ThreadMessageQueue::Shutdown() {
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<Work> posted;
    {
        std::lock_guard lock(state_->mutex);
        state_->shutDown = true;
        // Once shutDown is set, Post and SendToThread refuse. Queued senders are completed with 0,
        // and queued work is dropped, destroyed outside the lock along with the local deque.
        sent.swap(state_->sent);
        posted.swap(state_->posted);
    }
    for (auto& item : sent)
        State::Complete(*item, 0);
    // Wakes a thread waiting in WaitForWork so that it sees the shutdown.
    state_->Signal();
}

bool ThreadMessageQueue::IsShutDown() const {
    std::lock_guard lock(state_->mutex);
    return state_->shutDown;
}

int RunMessageLoop() {
    auto queue = ThreadMessageQueue::ForCurrentThread();
    auto& state = queue->Internal();
    for (;;) {
        const bool handled = queue->PumpPending();
        // Quits only after a pump that did nothing, so work queued before the quit still runs.
        // PostQuitMessage(3) inside posted work makes that pump return true; the next returns
        // false, and the loop returns 3.
        if (state.quitRequested && !handled)
            break;
        if (!handled)
            queue->WaitForWork();
        // On a shut-down queue WaitForWork returns at once, and the loop ends once nothing was
        // handled.
        if (queue->IsShutDown() && !handled)
            break;
    }
    state.quitRequested = false;
    return state.quitCode;
}

void PostQuitMessage(int exitCode) {
    auto& state = ThreadMessageQueue::ForCurrentThread()->Internal();
    state.quitRequested = true;
    state.quitCode = exitCode;
    // Wakes a foreign event loop too, so it can see the request.
    state.Wake();
}

namespace detail {

LRESULT SendToThread(ThreadMessageQueue& target, HWND hwnd, UINT message, WPARAM wParam,
                     LPARAM lParam) {
    auto self = ThreadMessageQueue::ForCurrentThread();
    auto item = std::make_shared<SentMessage>();
    item->hwnd = hwnd;
    item->message = message;
    item->wParam = wParam;
    item->lParam = lParam;
    item->sender = self;
    auto& state = target.Internal();
    {
        std::lock_guard lock(state.mutex);
        // A shut-down target gives 0 without waiting.
        if (state.shutDown)
            return 0;
        state.sent.push_back(item);
    }
    state.Wake();
    // The sender keeps serving messages sent to its own thread while it waits, so two threads
    // sending to each other do not deadlock. A later Shutdown of the target also ends the wait,
    // with 0.
    self->Internal().WaitHandlingSent([&] { return item->done.load(std::memory_order_acquire); },
                                      -1);
    return item->result;
}

void WaitForDescriptor(int fd) {
    // There is no finish condition, so only a readable fd ends this wait.
    ThreadMessageQueue::ForCurrentThread()->Internal().WaitHandlingSent(nullptr, fd);
}

} // namespace detail

} // namespace win32
