// The window host: what reaches the main window as plain window messages rather than through
// its element model. The launch subclasses the window's native handle with MainWndProc, which
// shows a desktop notification for the engine's finished-torrent message, restores the window
// on a double-click of its notification-area icon, and runs both sides of the single-instance
// hand-over (a second start hands its command line to the running instance over WM_COPYDATA);
// everything else goes to the procedure the platform had installed. Beside it: the
// notification-area icon (MinimizeToTray) and showing a file selected in the file manager
// (RevealInExplorer). UI thread only, but for the toast threads.
#pragma once

#include "win32/messages.h"
#include "win32/tray.h"
#include "win32/types.h"

#include "win32/thread_owned.h"
#include <functional>
#include <memory>
#include <string>

// The program icon: the window's icons and the notification-area icon. Set at launch.
extern win32::ThreadOwned<win32::HICON> g_appIcon;
// The window procedure the platform had installed; MainWndProc passes on what it does not
// handle. Set at launch.
extern win32::ThreadOwned<win32::WNDPROC> g_originalWndProc;
// The registered single-instance message (the same id in every instance). Set at launch.
extern win32::ThreadOwned<win32::UINT> g_instanceMessage;
// This process is a second instance about to hand over its command line and end.
extern win32::ThreadOwned<bool> g_isSecondInstance;
// This process is the running instance: its core has started and holds the single-instance
// mutex. Only then does it take another instance's command line.
extern win32::ThreadOwned<bool> g_isRunningInstance;

// The notification-area icon's callback message.
inline constexpr win32::UINT WM_TRAYICON = win32::WM_USER + 300;

// The kind tag of a WM_COPYDATA that carries a second instance's command line ("HMCL"). Every
// build that is to hand over to another uses this value.
inline constexpr win32::ULONG_PTR CDS_COMMANDLINE = 0x484D434C;

// The notification-area icon of the main window; destroying it removes the icon.
struct TRAY {
    win32::HWND hwnd = nullptr;
    win32::NOTIFYICONDATAW nid{};
    win32::UINT callbackMessage = 0;

    ~TRAY();
};

// The current icon; empty when the window has none.
extern win32::ThreadOwned<std::shared_ptr<TRAY>> g_tray;

// What a finished torrent brings about besides its toast (FollowFinishedTorrents sets it: the
// folder page reads the torrent folder again). MainWndProc queues it on the UI thread, so it
// runs after the engine's notice has returned and the engine does not wait for it. Nothing
// when empty.
extern win32::ThreadOwned<std::function<void()>> g_afterTorrentFinished;

// What a change of the desktop's light or dark preference brings about (FollowDesktopTheme
// sets it: a window whose style is "Default" turns with the desktop). MainWndProc runs it when
// the desktop's WM_SETTINGCHANGE names that preference. Nothing when empty.
extern win32::ThreadOwned<std::function<void()>> g_afterDesktopThemeChanged;

// The main window's procedure, installed by the launch.
win32::LRESULT MainWndProc(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                           win32::LPARAM lParam);

// A finished torrent's toast thread: shows the toast with its own copies of the texts.
void ToastThreadProc(std::u16string title, std::u16string name);

// Shows one desktop notification: the title, then the body. The first toast of the process
// fetches and registers the notification manager (g_toastManager), once, however many toast
// threads run at once. A toast whose platform calls fail is dropped; where notifications are
// not supported nothing is shown.
void ShowToast(std::u16string title, std::u16string body);

// Puts the program's icon into the notification area (replacing an earlier one) and hides the
// main window. Where the desktop has no notification area the platform minimises the window
// instead, so it is never out of reach.
void MinimizeToTray();

// Shows the path selected in the file manager; a path that does not exist does nothing.
void RevealInExplorer(const char16_t* path);

// The single-instance hand-over, second side: marks this process as a second instance,
// announces it to every window (the running instance answers and takes the command line while
// the broadcast runs) and ends the process with code 0 once the running instance has taken the
// command line. An announcement that brings no taker is made again a few times, a quarter of a
// second apart; then the process ends with code 1 and a line on standard error naming the link
// or file that was not handed over.
[[noreturn]] void HandOverToRunningInstance();

// The command line a second instance hands over: its own, with every relative path among its
// arguments made absolute against its current folder (the running instance works in another).
std::u16string HandOverCommandLine();
