// A window made ready as the program's launch leaves the main window: its native handle known
// as the main window's, the program's icon loaded, and the handle subclassed with the window
// host's procedure (the platform's own procedure kept for what the host passes on).
#pragma once

#include "shell/window_host.h"
#include "win32/window.h"

namespace shelltest {

inline void SubclassAsLaunched(win32::HWND hwnd) {
    g_mainHwnd = hwnd;
    g_appIcon.Get() = win32::LoadIconW(nullptr, u"ICON_1");
    g_originalWndProc.Get() =
        reinterpret_cast<win32::WNDPROC>(win32::GetWindowLongPtrW(hwnd, win32::GWLP_WNDPROC));
    win32::SetWindowLongPtrW(hwnd, win32::GWLP_WNDPROC,
                             reinterpret_cast<win32::LONG_PTR>(&MainWndProc));
}

} // namespace shelltest
