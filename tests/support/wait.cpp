#include "support/wait.h"

#include "win32/message_loop.h"

#include <utility>

namespace testsupport {

namespace {

std::function<void()>& EventLoopPump() {
    static std::function<void()> pump;
    return pump;
}

} // namespace

void SetEventLoopPump(std::function<void()> pump) {
    EventLoopPump() = std::move(pump);
}

void PumpPending() {
    if (EventLoopPump())
        EventLoopPump()();
    win32::ThreadMessageQueue::ForCurrentThread()->PumpPending();
}

namespace {

// PumpUntil with the limit as given: PumpFor's time is no limit to stretch.
bool PumpUntilDeadline(const std::function<bool()>& done,
                       std::chrono::steady_clock::time_point deadline) {
    const auto queue = win32::ThreadMessageQueue::ForCurrentThread();
    while (true) {
        PumpPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A toolkit's loop has events the queue does not see: look again soon.
        if (EventLoopPump())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        else
            queue->WaitForWork(kWaitPollInterval);
    }
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return PumpUntilDeadline(done, std::chrono::steady_clock::now() + limit * kWaitLimitScale);
}

void PumpFor(std::chrono::milliseconds time) {
    PumpUntilDeadline([] { return false; }, std::chrono::steady_clock::now() + time);
}

} // namespace testsupport
