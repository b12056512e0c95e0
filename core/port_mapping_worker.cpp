/*
 * Runs the posted jobs in order on one worker thread. Post queues a job under the mutex and wakes
 * the thread, Run takes one job at a time and runs it outside the lock, and the destructor sets
 * the stop flag, takes the queue and joins.
 */
#include "core/port_mapping_worker.h"

PortMappingWorker::PortMappingWorker() : thread_([this] { Run(); }) {}

PortMappingWorker::~PortMappingWorker() {
    std::deque<Job> abandoned;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        abandoned.swap(jobs_);
    }
    wake_.notify_one();
    thread_.join();
    // The abandoned jobs go out of scope here, after the thread has ended.
}

void PortMappingWorker::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void PortMappingWorker::Run() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so a job that blocks for seconds does not hold up Post on other
        // threads.
        job();
    }
}
