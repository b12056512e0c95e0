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

    // Any thread: asks the GUI thread to pump once (one request at a time). The call is
    // queued by its name, so Qt builds and frees the queued call itself: nothing this thread
    // makes is handed to the GUI thread under Qt's locks, which a thread checker cannot see.
    void Schedule() {
        if (scheduled.exchange(true))
            return;
        std::lock_guard lock(mutex);
        if (!receiver) {
            scheduled = false;
            return;
        }
        QMetaObject::invokeMethod(receiver.get(), "Pump", Qt::QueuedConnection);
    }

    // The GUI thread: pumps the thread's queue once.
    void Pump() {
        scheduled = false;
        if (!queue)
            return;
        queue->PumpPending();
        // Application::Exit asks the thread's loop to end: here that is Qt's.
        if (std::optional<int> code = queue->TakeQuitRequest())
            QCoreApplication::exit(*code);
    }
};

namespace {

// The GUI thread's end of the bridge; made and destroyed on that thread, and destroyed before
// the state it pumps.
class PumpReceiver : public QObject {
    Q_OBJECT

  public:
    explicit PumpReceiver(UiThreadBridge::Shared& shared) : shared_(shared) {}

    Q_INVOKABLE void Pump() { shared_.Pump(); }

  private:
    UiThreadBridge::Shared& shared_;
};

} // namespace

UiThreadBridge::UiThreadBridge() : shared_(std::make_shared<Shared>()) {
    shared_->receiver = std::make_unique<PumpReceiver>(*shared_);
    shared_->queue = win32::ThreadMessageQueue::ForCurrentThread();
    std::weak_ptr<Shared> weak = shared_;
    shared_->queue->SetWakeHook([weak] {
        if (auto shared = weak.lock())
            shared->Schedule();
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

#include "gui_thread.moc"
