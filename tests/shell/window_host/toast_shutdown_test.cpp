// The toast manager between the toast threads and the shutdown: a shutdown that comes while a
// toast thread is registering the manager waits for that registration and then withdraws it;
// it never withdraws a registration that is still being made. Each case ends its process (the
// shutdown does), so it runs as a death test.
#include "core/core_start.h"
#include "shell/window_host.h"
#include "xaml/app_notifications.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exit codes of the child when the shutdown meets the registration at a wrong moment.
constexpr int kWithdrawnWhileRegistering = 3;
constexpr int kRegisteredTwice = 4;

// A notification backend whose registration waits until the test lets it finish, and which
// ends the process when it is withdrawn before it was made.
class SlowRegistrationBackend final : public xaml::AppNotificationBackend {
  public:
    bool IsSupported() override { return true; }
    void Register() override {
        std::unique_lock hold(mutex_);
        if (++registrations_ > 1)
            ::_exit(kRegisteredTwice);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return finish_; });
        registered_ = true;
    }
    void Unregister() override {
        std::unique_lock hold(mutex_);
        withdrawals_ = true;
        changed_.notify_all();
        if (!registered_) {
            std::fputs("the registration was withdrawn while it was being made\n", stderr);
            ::_exit(kWithdrawnWhileRegistering);
        }
        std::fputs("withdrawn once registered\n", stderr);
    }
    void Show(const xaml::AppNotification&) override {}

    void WaitUntilRegistering() {
        std::unique_lock hold(mutex_);
        changed_.wait(hold, [this] { return entered_; });
    }
    void FinishRegistering() {
        std::lock_guard hold(mutex_);
        finish_ = true;
        changed_.notify_all();
    }
    bool Withdrawn() {
        std::lock_guard hold(mutex_);
        return withdrawals_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int registrations_ = 0;
    bool entered_ = false;
    bool finish_ = false;
    bool registered_ = false;
    bool withdrawals_ = false;
};

// Whether the thread sleeps in the kernel (state S): waiting for a lock, here.
bool ThreadSleeps(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

// Several toast threads, one of them registering the manager, and then the shutdown on this
// thread. The registration finishes only once the shutdown waits (or has already withdrawn
// it, which ends the process with kWithdrawnWhileRegistering).
[[noreturn]] void ShutDownWhileAToastRegisters(int toastThreads) {
    g_engineEnded = true; // no worker threads run here: the shutdown need not wait for them
    g_scannerEnded = true;
    auto backend = std::make_shared<SlowRegistrationBackend>();
    xaml::SetAppNotificationBackend(backend);

    for (int i = 0; i < toastThreads; ++i)
        std::thread(ToastThreadProc, std::u16string(u"Torrent Finished"),
                    u"torrent " + std::u16string(1, static_cast<char16_t>(u'a' + i)))
            .detach();
    backend->WaitUntilRegistering();

    const pid_t shuttingDown = static_cast<pid_t>(::syscall(SYS_gettid));
    std::atomic<bool> shutdownCalled{false};
    std::thread([&, backend] {
        while (!shutdownCalled || !(ThreadSleeps(shuttingDown) || backend->Withdrawn()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        backend->FinishRegistering();
    }).detach();
    shutdownCalled = true;
    Shutdown(0);
}

class ToastShutdown : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(ToastShutdown, WaitsForARegistrationInProgressAndWithdrawsIt) {
    EXPECT_EXIT(ShutDownWhileAToastRegisters(GetParam()), ::testing::ExitedWithCode(0),
                "withdrawn once registered");
}

INSTANTIATE_TEST_SUITE_P(ToastThreads, ToastShutdown, ::testing::Values(1, 2, 16));

} // namespace
