/*
 * Records what the engine tells a test main window: refresh and progress counts, copies of carried
 * statuses, and WM_TORRENT_FINISHED pairs caught by replacing the native window procedure. Create
 * makes the new window current; the destructor clears g_current and g_mainHwnd only while it still
 * is. Each entry point compares the calling thread with the one that made the window, and lock_
 * guards the recorded vectors.
 */
#include "engine/support/test_window.h"

#include "core/alerts.h"
#include "win32/time.h"
#include "win32/window.h"

namespace enginetest {

namespace {

TestMainWindow* g_current = nullptr;
win32::WNDPROC g_previousProcedure = nullptr;

} // namespace

rt::com_ptr<TestMainWindow> TestMainWindow::Create() {
    rt::com_ptr<TestMainWindow> window = rt::make_self<TestMainWindow>();
    win32::HWND hwnd = window->WindowHandle();
    // SetWindowLongPtrW returns the procedure it replaces, which is kept to pass every other
    // message on.
    g_previousProcedure = reinterpret_cast<win32::WNDPROC>(win32::SetWindowLongPtrW(
        hwnd, win32::GWLP_WNDPROC, reinterpret_cast<win32::LONG_PTR>(&Procedure)));
    g_current = window.get();
    g_mainHwnd = hwnd;
    return window;
}

TestMainWindow::TestMainWindow() : thread_(win32::GetCurrentThreadId()) {}

TestMainWindow::~TestMainWindow() {
    if (g_current == this) {
        g_current = nullptr;
        g_mainHwnd = nullptr;
    }
}

void TestMainWindow::CheckThread() {
    // onOwnThread_ only goes from true to false, never back.
    if (win32::GetCurrentThreadId() != thread_)
        onOwnThread_ = false;
}

void TestMainWindow::Refresh() {
    CheckThread();
    ++refreshes_;
}

void TestMainWindow::UpdateProgress(const StatusChanges* changes) {
    CheckThread();
    ++progress_;
    if (changes) {
        Notice notice;
        notice.unknown = changes->unknown;
        for (const libtorrent::torrent_status& status : changes->statuses)
            notice.statuses.push_back(
                {status.name, static_cast<int>(status.state), status.total_done});
        std::lock_guard<std::mutex> guard(lock_);
        notices_.push_back(std::move(notice));
    }
}

std::vector<TestMainWindow::Notice> TestMainWindow::Notices() const {
    std::lock_guard<std::mutex> guard(lock_);
    return notices_;
}

std::vector<std::pair<std::u16string, std::u16string>> TestMainWindow::Finished() const {
    std::lock_guard<std::mutex> guard(lock_);
    return finished_;
}

win32::LRESULT TestMainWindow::Procedure(win32::HWND hwnd, win32::UINT message,
                                         win32::WPARAM wParam, win32::LPARAM lParam) {
    if (message == WM_TORRENT_FINISHED && g_current) {
        g_current->CheckThread();
        std::lock_guard<std::mutex> guard(g_current->lock_);
        // wParam and lParam are read as null-terminated UTF-16 texts (title, name) and copied at
        // once.
        g_current->finished_.emplace_back(reinterpret_cast<const char16_t*>(wParam),
                                          reinterpret_cast<const char16_t*>(lParam));
        return 0;
    }
    return win32::CallWindowProcW(g_previousProcedure, hwnd, message, wParam, lParam);
}

} // namespace enginetest
