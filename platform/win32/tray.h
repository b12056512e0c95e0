// The notification-area icon: Shell_NotifyIconW and the icon data it takes.
//
// The layer keeps the icons that a program added (per window and id) and hands
// them to a tray backend that shows them on the desktop (the Qt layer installs
// one). The backend reports mouse events on an icon with DeliverTrayIconEvent,
// which reaches the owning window's procedure as the icon's callback message.
#pragma once

#include "win32/types.h"

#include <memory>
#include <string>

namespace win32 {

constexpr DWORD NIM_ADD = 0x0;
constexpr DWORD NIM_MODIFY = 0x1;
constexpr DWORD NIM_DELETE = 0x2;
constexpr DWORD NIM_SETFOCUS = 0x3;
constexpr DWORD NIM_SETVERSION = 0x4;

constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;
constexpr UINT NIF_STATE = 0x08;
constexpr UINT NIF_INFO = 0x10;
constexpr UINT NIF_GUID = 0x20;
constexpr UINT NIF_REALTIME = 0x40;
constexpr UINT NIF_SHOWTIP = 0x80;

constexpr DWORD NIIF_NONE = 0x00;
constexpr DWORD NIIF_INFO = 0x01;
constexpr DWORD NIIF_WARNING = 0x02;
constexpr DWORD NIIF_ERROR = 0x03;
constexpr DWORD NIIF_USER = 0x04;
constexpr DWORD NIIF_NOSOUND = 0x10;
constexpr DWORD NIIF_LARGE_ICON = 0x20;

// With this version (or none) the callback message carries the icon's id in
// wParam and the mouse message itself in lParam.
constexpr UINT NOTIFYICON_VERSION = 3;
// With this one lParam carries the mouse message in its low word and the id in
// its high word; wParam the pointer position.
constexpr UINT NOTIFYICON_VERSION_4 = 4;

struct NOTIFYICON_GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

struct NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    NOTIFYICON_GUID guidItem;
    HICON hBalloonIcon;
};
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;

// Adds, changes or removes the icon (hWnd, uID) of `data`, or sets its version.
// FALSE for a null or short structure, a missing window, an icon that already
// exists (NIM_ADD) or does not (the others), or when the backend refuses it.
// Without a backend nothing is shown and NIM_ADD answers FALSE.
BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);

// What a desktop backend is told about the icons.
struct TrayIconState {
    HWND hwnd = nullptr;
    UINT id = 0;
    HICON icon = nullptr;
    std::u16string tip;
};

class TrayBackend {
  public:
    virtual ~TrayBackend() = default;
    // Shows a new icon; false when the desktop cannot show it.
    virtual bool AddIcon(const TrayIconState& icon) = 0;
    virtual bool ModifyIcon(const TrayIconState& icon) = 0;
    virtual void DeleteIcon(HWND hwnd, UINT id) = 0;
};

// Installs the backend (null removes it) and returns the previous one.
std::shared_ptr<TrayBackend> SetTrayBackend(std::shared_ptr<TrayBackend> backend);

// Whether the program has an icon for the window in the notification area now.
bool HasTrayIcon(HWND hwnd);

// A mouse event (WM_LBUTTONDBLCLK, WM_RBUTTONUP, ...) on an icon: sends the
// icon's callback message to its window, shaped by the icon's version. Call on
// the window's thread. Does nothing for an unknown icon or one without
// NIF_MESSAGE.
void DeliverTrayIconEvent(HWND hwnd, UINT id, UINT mouseMessage, int x = 0, int y = 0);

} // namespace win32
