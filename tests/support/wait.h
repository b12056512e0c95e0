// Waiting, bounded, for a condition: one that another thread or process brings about
// (WaitUntil), or one that the calling thread brings about itself while it plays the UI thread
// and handles its window messages and posted work (PumpUntil). Every wait has a generous limit,
// so a fault fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// How often a wait looks at a condition that nothing wakes it for: often enough that a test
// waits for its condition rather than for the next look, seldom enough not to keep a core busy.
inline constexpr std::chrono::milliseconds kWaitPollInterval{5};

// How many times the limits given to WaitUntil and PumpUntil they wait at most in this build: a
// sanitizer build runs the instrumented code several times slower and sets the factor; every
// other build waits as long as given.
#ifdef HARROWMERE_SANITIZER_SLOWDOWN
inline constexpr int kWaitLimitScale = HARROWMERE_SANITIZER_SLOWDOWN;
#else
inline constexpr int kWaitLimitScale = 1;
#endif

// Asks `condition` every `interval` until it holds or `limit` has passed; returns its last
// answer.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(60),
               std::chrono::milliseconds interval = kWaitPollInterval) {
    const auto deadline = std::chrono::steady_clock::now() + limit * kWaitLimitScale;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(interval);
    }
    return true;
}

// Handles what is pending for the calling thread now: the messages sent to its windows, the
// work posted to it, and the events of an event loop installed with SetEventLoopPump.
void PumpPending();

// Handles the calling thread's messages and work (PumpPending) until `done` holds or `limit`
// has passed; returns the last answer of `done`. It wakes for every message or work that
// arrives, and looks at `done` at least every kWaitPollInterval besides.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(40));

// Handles the calling thread's messages and work for the given time.
void PumpFor(std::chrono::milliseconds time);

// For a test program whose UI thread also runs a toolkit's event loop: `pump` handles that
// loop's pending events, and PumpPending calls it each time. Null removes it.
void SetEventLoopPump(std::function<void()> pump);

} // namespace testsupport
