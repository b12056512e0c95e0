#include "win32/termination.h"

#include "win32/messages.h"
#include "win32/window.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace win32 {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<HWND> g_target{nullptr};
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
        const HWND window = g_target.load();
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

} // namespace

void CloseWindowOnTermination(HWND window) {
    static std::once_flag started;
    static bool watching = false;
    std::call_once(started, [] { watching = StartWatching(); });
    g_target = window;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = window != nullptr && watching ? &OnSignal : SIG_DFL;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace win32
