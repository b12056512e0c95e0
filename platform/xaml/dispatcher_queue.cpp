#include "xaml/dispatcher_queue.h"

#include "win32/message_loop.h"

namespace xaml {

rt::com_ptr<DispatcherQueue> DispatcherQueue::GetForCurrentThread() {
    thread_local rt::com_ptr<DispatcherQueue> current =
        rt::make_self<DispatcherQueue>(win32::ThreadMessageQueue::ForCurrentThread());
    return current;
}

DispatcherQueue::DispatcherQueue(std::shared_ptr<win32::ThreadMessageQueue> queue)
    : queue_(std::move(queue)) {}

bool DispatcherQueue::TryEnqueue(const DispatcherQueueHandler& handler) {
    if (!handler)
        rt::throw_hresult(rt::E_INVALIDARG);
    return queue_->Post([handler] {
        // The result is the queue's to see; a failed handler ends only itself.
        (void)handler.invoke();
    });
}

bool DispatcherQueue::HasThreadAccess() {
    return queue_->IsCurrentThread();
}

} // namespace xaml
