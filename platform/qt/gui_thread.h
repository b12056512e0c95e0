// The UI thread under Qt: the thread's message queue (sent window messages and
// dispatcher work) is pumped inside Qt's event loop, and work from other
// threads can be run on the GUI thread and waited for.
#pragma once

#include <functional>
#include <memory>

namespace qt {

// Ties the calling thread's message queue to Qt's event loop: whenever work or a
// sent message arrives, the queue is pumped from Qt's loop. Also makes Qt's loop
// the one that xaml::Application::Start runs. Undone by the destructor.
class UiThreadBridge {
  public:
    UiThreadBridge();
    ~UiThreadBridge();
    UiThreadBridge(const UiThreadBridge&) = delete;
    UiThreadBridge& operator=(const UiThreadBridge&) = delete;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

// Runs `work` on Qt's GUI thread: at once when called there, otherwise queued
// and waited for (what it throws is thrown to the caller).
void RunOnGuiThread(const std::function<void()>& work);

} // namespace qt
