#include "core/adds_in_flight.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

namespace {

// Counted by whichever thread adds (the engine, or the UI thread for a magnet link), taken
// back by the engine thread.
std::atomic<std::int64_t> g_addsInFlight{0};

// What the engine's pause waits for: alerts that arrived, or an add that began.
struct PauseWake {
    std::mutex mutex;
    std::condition_variable changed;
    bool alertsArrived = false;
};
PauseWake g_pauseWake;

// The longest the pause waits before it reads its length again: a test that lengthened the
// pause may shorten it again. The usual pause is one wait.
constexpr std::chrono::milliseconds kLongestWait{250};

void WakePause(bool alertsArrived) {
    {
        const std::lock_guard<std::mutex> lock(g_pauseWake.mutex);
        g_pauseWake.alertsArrived = g_pauseWake.alertsArrived || alertsArrived;
    }
    g_pauseWake.changed.notify_all();
}

} // namespace

void AddTorrentAsync(libtorrent::session& session, libtorrent::add_torrent_params&& params) {
    // Counted first: the alert may be handled before the call returns.
    ++g_addsInFlight;
    // Alerts that came before (and are not taken yet) now end the pause too.
    WakePause(/*alertsArrived=*/false);
    try {
        session.async_add_torrent(std::move(params));
    } catch (...) {
        AddAnswered(); // no alert will come for it
        throw;
    }
}

void AddAnswered() {
    // An add that was not counted (made on the session directly) takes nothing below zero.
    std::int64_t count = g_addsInFlight.load();
    while (count > 0 && !g_addsInFlight.compare_exchange_weak(count, count - 1)) {
    }
}

bool AddsInFlight() {
    return g_addsInFlight.load() > 0;
}

void ForgetAddsInFlight() {
    g_addsInFlight = 0;
}

void FollowArrivingAlerts(libtorrent::session& session) {
    // Called by libtorrent when its alert queue stops being empty, on any of its threads: it
    // only notes the arrival and wakes the pause.
    session.set_alert_notify([] { WakePause(/*alertsArrived=*/true); });
}

void TakeArrivedAlerts() {
    const std::lock_guard<std::mutex> lock(g_pauseWake.mutex);
    g_pauseWake.alertsArrived = false;
}

bool WaitOutPause(std::chrono::steady_clock::time_point start,
                  const std::atomic<std::uint32_t>& lengthMs) {
    std::unique_lock<std::mutex> lock(g_pauseWake.mutex);
    for (;;) {
        const auto end = start + std::chrono::milliseconds(lengthMs.load());
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return true;
        if (g_pauseWake.alertsArrived && AddsInFlight())
            return false;
        g_pauseWake.changed.wait_until(lock, std::min(end, now + kLongestWait));
    }
}
