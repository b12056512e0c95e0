/*
 * Puts the main window's icon in the notification area and hides the window. The icon lasts as
 * long as the TRAY held in g_tray, whose destructor removes it.
 */
#include "shell/window_host.h"

#include "core/main_window_interface.h"
#include "win32/window.h"

win32::ThreadOwned<std::shared_ptr<TRAY>> g_tray{"g_tray"};

TRAY::~TRAY() {
    win32::Shell_NotifyIconW(win32::NIM_DELETE, &nid);
}

void MinimizeToTray() {
    g_tray.Get() = std::make_shared<TRAY>(); // an earlier icon goes with the earlier holder
    TRAY& tray = *g_tray.Get();
    tray.hwnd = g_mainHwnd;
    tray.callbackMessage = WM_TRAYICON;
    tray.nid.cbSize = sizeof(win32::NOTIFYICONDATAW);
    tray.nid.hWnd = g_mainHwnd;
    // The pair of hWnd and uID 1 names the icon in every later call, including NIM_DELETE in the
    // destructor.
    tray.nid.uID = 1;
    tray.nid.uFlags = win32::NIF_MESSAGE | win32::NIF_ICON | win32::NIF_TIP;
    tray.nid.uCallbackMessage = WM_TRAYICON;
    tray.nid.hIcon = g_appIcon.Get();
    tray.nid.dwInfoFlags = win32::NIIF_USER | win32::NIIF_LARGE_ICON;
    win32::Shell_NotifyIconW(win32::NIM_ADD, &tray.nid);
    // With this version the callback's lParam is the mouse message itself.
    tray.nid.uVersion = win32::NOTIFYICON_VERSION;
    win32::Shell_NotifyIconW(win32::NIM_SETVERSION, &tray.nid);
    win32::ShowWindow(g_mainHwnd, win32::SW_HIDE);
}
