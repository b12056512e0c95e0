// The dispatcher queue of a UI thread: work handed to it from any thread runs in
// order on the owning thread when that thread is idle (pumping its message queue).
#pragma once

#include "rt/rt.h"

#include <memory>

namespace win32 {
class ThreadMessageQueue;
}

namespace xaml {

using rt::DispatcherQueueHandler;

struct IDispatcherQueue : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Microsoft.UI.Dispatching.IDispatcherQueue");
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Dispatching.IDispatcherQueue";

    // Queues the handler; false once the queue has shut down (the handler is then
    // never called). The handler's result code goes back to the queue, which
    // drops it: a failing handler does not stop the handlers after it.
    virtual bool TryEnqueue(const DispatcherQueueHandler& handler) = 0;
    // Whether the calling thread is the queue's thread.
    virtual bool HasThreadAccess() = 0;

  protected:
    ~IDispatcherQueue() = default;
};

class DispatcherQueue final : public rt::implements<DispatcherQueue, IDispatcherQueue> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Dispatching.DispatcherQueue";

    // The queue of the calling thread, made on first use (one object per thread).
    static rt::com_ptr<DispatcherQueue> GetForCurrentThread();

    explicit DispatcherQueue(std::shared_ptr<win32::ThreadMessageQueue> queue);

    bool TryEnqueue(const DispatcherQueueHandler& handler) override;
    bool HasThreadAccess() override;

  private:
    std::shared_ptr<win32::ThreadMessageQueue> queue_;
};

} // namespace xaml
