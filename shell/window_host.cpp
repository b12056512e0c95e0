#include "shell/window_host.h"

#include "core/alerts.h"
#include "shell/window_host_instance.h"
#include "win32/window.h"
#include "xaml/dispatcher_queue.h"

#include <exception>
#include <string>
#include <string_view>
#include <thread>

win32::ThreadOwned<win32::HICON> g_appIcon{"g_appIcon"};
win32::ThreadOwned<win32::WNDPROC> g_originalWndProc{"g_originalWndProc"};
win32::ThreadOwned<win32::UINT> g_instanceMessage{"g_instanceMessage"};
win32::ThreadOwned<bool> g_isSecondInstance{"g_isSecondInstance"};
win32::ThreadOwned<bool> g_isRunningInstance{"g_isRunningInstance"};
win32::ThreadOwned<std::function<void()>> g_afterTorrentFinished{"g_afterTorrentFinished"};
win32::ThreadOwned<std::function<void()>> g_afterDesktopThemeChanged{"g_afterDesktopThemeChanged"};

namespace {

// Copies the engine's texts (valid only until this message returns) and shows them from a
// thread of their own, so the engine thread waits no longer than the copy.
void StartToastThread(const char16_t* title, const char16_t* name) {
    try {
        std::thread(ToastThreadProc, std::u16string(title), std::u16string(name)).detach();
    } catch (const std::exception&) {
        // No thread, no toast.
    }
}

// Queues g_afterTorrentFinished on this (the UI) thread; nothing without it or a queue.
void QueueAfterTorrentFinished() {
    if (!g_afterTorrentFinished.Get())
        return;
    if (const rt::com_ptr<xaml::DispatcherQueue> queue =
            xaml::DispatcherQueue::GetForCurrentThread())
        queue->TryEnqueue(xaml::DispatcherQueueHandler(g_afterTorrentFinished.Get()));
}

} // namespace

win32::LRESULT MainWndProc(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                           win32::LPARAM lParam) {
    if (message == WM_TORRENT_FINISHED && wParam != 0 && lParam != 0) {
        StartToastThread(reinterpret_cast<const char16_t*>(wParam),
                         reinterpret_cast<const char16_t*>(lParam));
        QueueAfterTorrentFinished();
        return 0;
    }
    if (message == win32::WM_SETTINGCHANGE && lParam != 0 && g_afterDesktopThemeChanged.Get() &&
        std::u16string_view(reinterpret_cast<const char16_t*>(lParam)) ==
            win32::kImmersiveColorSet) {
        g_afterDesktopThemeChanged.Get()();
        return 0;
    }
    if (message == WM_TRAYICON && lParam == win32::WM_LBUTTONDBLCLK) {
        g_tray.Get().reset(); // removes the icon
        win32::ShowWindow(hwnd, win32::SW_SHOW);
        return 0;
    }
    if (g_instanceMessage.Get() != 0 && message == g_instanceMessage.Get()) {
        AnswerInstanceMessage(hwnd, wParam, lParam);
        return 0;
    }
    if (message == win32::WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const win32::COPYDATASTRUCT*>(lParam);
        if (!copy || !TakeHandedOverCommandLine(*copy))
            return win32::TRUE;
        // Taken: the platform sees the message too, and the second instance hears TRUE, its
        // sign that its command line arrived.
        win32::CallWindowProcW(g_originalWndProc.Get(), hwnd, message, wParam, lParam);
        return win32::TRUE;
    }
    return win32::CallWindowProcW(g_originalWndProc.Get(), hwnd, message, wParam, lParam);
}
