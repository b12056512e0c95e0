#include "qt/gui_thread.h"

#include "win32/message_loop.h"
#include "xaml/application.h"

#include <QCoreApplication>

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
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

namespace {

// Runs on the GUI thread the work other threads hand it (RunOnGuiThread), and tells each when
// its work has run. The work, its effects and its end pass through this object's lock; Qt only
// carries the wake-up, queued by name, so nothing is handed over under Qt's own locks, which a
// thread checker cannot see.
class GuiThreadRunner : public QObject {
    Q_OBJECT

  public:
    // Another thread than the GUI thread: runs `work` there, waits until it has run and throws
    // what it threw.
    void RunAndWait(const std::function<void()>& work) {
        Call call{&work, false, nullptr};
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(&call);
        }
        QMetaObject::invokeMethod(this, "RunCalls", Qt::QueuedConnection);
        std::unique_lock lock(mutex_);
        ran_.wait(lock, [&call] { return call.done; });
        if (call.error)
            std::rethrow_exception(call.error);
    }

    Q_INVOKABLE void RunCalls() {
        std::unique_lock lock(mutex_);
        while (!calls_.empty()) {
            Call* call = calls_.front();
            calls_.pop_front();
            lock.unlock();
            std::exception_ptr error;
            try {
                (*call->work)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            call->error = error;
            call->done = true;
            ran_.notify_all();
        }
    }

  private:
    struct Call {
        const std::function<void()>* work;
        bool done = false;
        std::exception_ptr error;
    };

    std::mutex mutex_;
    std::condition_variable ran_;
    std::deque<Call*> calls_;
};

// The runner of the GUI thread, made on the GUI thread as Qt's application starts (or on first
// use, were that earlier) and kept for the life of the process. Other threads reach it under
// the lock it was made under.
GuiThreadRunner& RunnerFor(QThread* guiThread) {
    static std::mutex made;
    static std::unique_ptr<GuiThreadRunner> runner;
    std::lock_guard lock(made);
    if (!runner) {
        runner = std::make_unique<GuiThreadRunner>();
        runner->moveToThread(guiThread);
    }
    return *runner;
}

void MakeRunnerOnGuiThread() {
    RunnerFor(QThread::currentThread());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(MakeRunnerOnGuiThread)

void RunOnGuiThread(const std::function<void()>& work) {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    RunnerFor(app->thread()).RunAndWait(work);
}

} // namespace qt

#include "gui_thread.moc"
