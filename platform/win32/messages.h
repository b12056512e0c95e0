// Window messages: their ids and parameters, registered messages, and sending a
// message to a window of this thread, another thread or another process.
#pragma once

#include "win32/types.h"

namespace win32 {

// --- Message ids -------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;
// A desktop setting changed; lParam names the setting's area (a char16_t text).
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Registered messages (RegisterWindowMessageW) take ids in this range.
constexpr UINT REGISTERED_MESSAGE_FIRST = 0xC000;
constexpr UINT REGISTERED_MESSAGE_LAST = 0xFFFF;

// The area WM_SETTINGCHANGE names when the desktop's light or dark preference changed.
inline constexpr char16_t kImmersiveColorSet[] = u"ImmersiveColorSet";

// --- Special window handles --------------------------------------------------
// Reaches every top-level window of every process of this user.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xFFFF));

// --- WM_COPYDATA ---------------------------------------------------------------
// lParam of WM_COPYDATA points to one of these. Between processes the receiver gets
// its own copy of the cbData bytes at lpData, valid while its window procedure runs.
struct COPYDATASTRUCT {
    ULONG_PTR dwData; // the sender's kind tag
    DWORD cbData;     // size of the data in bytes
    PVOID lpData;     // the data
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

// The largest WM_COPYDATA payload that crosses to another process (1 MiB).
constexpr DWORD MAX_COPYDATA_BYTES = 1u << 20;

// --- Folder browser messages (see win32/dialogs.h) -----------------------------
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103; // 0x467

// --- Window data, class data and show commands (see win32/window.h) -----------
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_USERDATA = -21;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HICONSM = -34;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// --- Message boxes (see win32/dialogs.h) ----------------------------------------
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// --- Window procedures ---------------------------------------------------------
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// The same id in 0xC000-0xFFFF for the same name (compared without regard to
// ASCII case) in every process; 0 for a null or empty name.
UINT RegisterWindowMessageW(LPCWSTR name);

// Sends a message and returns the window procedure's result.
// - A window of the calling thread: its procedure is called directly.
// - A window of another thread: the call blocks until that thread has handled it.
// - A window of another process of this user: the message crosses over a local
//   socket; only WM_COPYDATA (with a copy of its data) and registered messages
//   cross, their integer parameters unchanged. Other messages, and WM_COPYDATA
//   without a COPYDATASTRUCT, are not delivered.
// - HWND_BROADCAST: every top-level window of every process of this user, the
//   caller's own included; returns 0.
// While the call blocks, messages sent to the calling thread's own windows are
// still handled, so nested sends between threads and processes never deadlock.
// A handle of no existing window (also -1 or null) reaches nothing: result 0.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace win32
