#include "qt/gui_thread.h"

#include "win32/message_loop.h"
#include "xaml/application.h"

#include <QCoreApplication>

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <mutex>
#include <optional>

namespace qt {

struct UiThreadBridge::Shared {
    std::mutex mutex;
    std::unique_ptr<QObject> receiver; // lives on the GUI thread; null once detached
    std::atomic<bool> scheduled{false};
    std::shared_ptr<win32::ThreadMessageQueue> queue;

    // Any thread: asks the GUI thread to pump once (one request at a time).
    void Schedule(const std::shared_ptr<Shared>& self) {
        if (scheduled.exchange(true))
            return;
        std::lock_guard lock(mutex);
        if (!receiver) {
            scheduled = false;
            return;
        }
        QMetaObject::invokeMethod(
            receiver.get(),
            [self] {
                self->scheduled = false;
                if (!self->queue)
                    return;
                self->queue->PumpPending();
                // Application::Exit asks the thread's loop to end: here that is Qt's.
                if (std::optional<int> code = self->queue->TakeQuitRequest())
                    QCoreApplication::exit(*code);
            },
            Qt::QueuedConnection);
    }
};

UiThreadBridge::UiThreadBridge() : shared_(std::make_shared<Shared>()) {
    shared_->receiver = std::make_unique<QObject>();
    shared_->queue = win32::ThreadMessageQueue::ForCurrentThread();
    std::weak_ptr<Shared> weak = shared_;
    shared_->queue->SetWakeHook([weak] {
        if (auto shared = weak.lock())
            shared->Schedule(shared);
    });
    xaml::SetMessageLoop([] {
        if (auto queue = win32::ThreadMessageQueue::ForCurrentThread())
            queue->PumpPending();
        return QCoreApplication::exec();
    });
}

UiThreadBridge::~UiThreadBridge() {
    xaml::SetMessageLoop(nullptr);
    shared_->queue->SetWakeHook(nullptr);
    std::unique_ptr<QObject> receiver;
    {
        std::lock_guard lock(shared_->mutex);
        receiver = std::move(shared_->receiver);
    }
}

void RunOnGuiThread(const std::function<void()>& work) {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

} // namespace qt
