#include "win32/termination.h"

#include "win32/messages.h"
#include "win32/window.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace win32 {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Where the signals go: the window to close, or, while none is named yet and requests are
// held, the first signal that came.
struct Target {
    std::mutex mutex;
    HWND window = nullptr;
    bool holding = false;
    int heldSignal = 0;
};

Target& TheTarget() {
    static Target target;
    return target;
}

// The self-pipe: the signal handler writes the signal's number, the watcher thread reads it.
int g_pipe[2] = {-1, -1};

void OnSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

// Ends the process the way the signal does when nothing handles it.
void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Turns each signal into WM_CLOSE to the target window. A signal handler may do almost
// nothing, so the message is sent from here, an ordinary thread.
void Watch() {
    for (;;) {
        unsigned char number = 0;
        const ssize_t got = ::read(g_pipe[0], &number, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            return;
        HWND window = nullptr;
        {
            Target& target = TheTarget();
            std::lock_guard lock(target.mutex);
            if (target.window == nullptr && target.holding) {
                if (target.heldSignal == 0)
                    target.heldSignal = number;
                continue;
            }
            window = target.window;
        }
        if (window == nullptr || !IsWindow(window)) {
            EndBySignal(number);
            continue;
        }
        SendMessageW(window, WM_CLOSE, 0, 0);
    }
}

bool StartWatching() {
    if (::pipe2(g_pipe, O_CLOEXEC) != 0)
        return false;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK); // a handler never waits on a full pipe
    std::thread(Watch).detach();
    return true;
}

// Starts the watcher (once) and points the signals at it, or gives them their default action.
void CatchSignals(bool catching) {
    static std::once_flag started;
    static bool watching = false;
    std::call_once(started, [] { watching = StartWatching(); });
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = catching && watching ? &OnSignal : SIG_DFL;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

void HoldTerminationRequests() {
    {
        Target& target = TheTarget();
        std::lock_guard lock(target.mutex);
        target.holding = true;
    }
    CatchSignals(true);
}

void CloseWindowOnTermination(HWND window) {
    int held = 0;
    {
        Target& target = TheTarget();
        std::lock_guard lock(target.mutex);
        target.window = window;
        target.holding = false;
        held = std::exchange(target.heldSignal, 0);
    }
    CatchSignals(window != nullptr);
    if (held != 0) {
        // The request that came before the window was named closes it now, as it came (without
        // a window, it ends the process the default way).
        const unsigned char number = static_cast<unsigned char>(held);
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    }
}

} // namespace win32
