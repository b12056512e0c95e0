// The thread on which the UPnP port mapping talks to the router: the gateway
// search and the add and remove calls may each block for seconds, so the UI
// thread hands them here instead of waiting for them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs the jobs it is given, one after the other, in the order given, on a
// thread of its own that lives as long as the object.
class PortMappingWorker {
  public:
    using Job = std::function<void()>;

    PortMappingWorker();
    // Lets the job in progress finish, destroys the jobs not yet started (what
    // they hold is released on the calling thread) and joins the thread.
    ~PortMappingWorker();
    PortMappingWorker(const PortMappingWorker&) = delete;
    PortMappingWorker& operator=(const PortMappingWorker&) = delete;

    // Queues a job from any thread.
    void Post(Job job);

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
