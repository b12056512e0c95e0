// Waiting on a condition that another process brings about.
#pragma once

#include <chrono>
#include <thread>

namespace e2e {

// Asks `condition` every 100 ms until it holds or `limit` has passed; returns its last answer.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace e2e
