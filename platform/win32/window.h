// Native windows: handles unique across processes, each window bound to the thread
// that created it and to its window procedure.
//
// A window here has no pixels of its own: it is the message endpoint of a UI
// element. The xaml Window creates one; a presenter (the Qt layer) may watch its
// show state and icons through WindowPresenter.
#pragma once

#include "win32/messages.h"
#include "win32/types.h"

#include <memory>
#include <string>

namespace win32 {

enum class WindowKind {
    TopLevel, // reached by HWND_BROADCAST
    Private,  // reached only by its handle (dialog pseudo windows, helpers)
};

// Creates a window owned by the calling thread with the given procedure (null:
// DefWindowProcW) and GWLP_USERDATA value. The procedure receives WM_CREATE first.
// Messages to the window are handled on this thread: directly when sent from it,
// otherwise while the thread pumps its ThreadMessageQueue (win32/message_loop.h)
// or waits inside a SendMessageW of its own.
HWND CreateNativeWindow(WNDPROC procedure, LONG_PTR userData = 0,
                        WindowKind kind = WindowKind::TopLevel);

// Sends WM_DESTROY and removes the window. Only the owning thread may destroy it.
// Senders still waiting on the window get 0.
BOOL DestroyWindow(HWND hwnd);

// True while the handle names a live window of this process, or a window of another
// process of this user that answers (asked over its socket).
BOOL IsWindow(HWND hwnd);

// GWLP_WNDPROC (the window procedure; set it to subclass the window) and
// GWLP_USERDATA. Set returns the previous value; both return 0 for a bad handle
// or index.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);

// Calls a window procedure (the one a subclass replaced); a null procedure gives 0.
LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The default handling: WM_CLOSE destroys the window; everything else returns 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Records the show command and tells the presenter. Returns nonzero when the window
// was visible before the call.
BOOL ShowWindow(HWND hwnd, int command);
// The last show command (SW_HIDE for a window never shown); -1 for a bad handle.
int GetShowCommand(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);

// GCLP_HICON / GCLP_HICONSM: the window's large and small icons. Returns the
// previous icon as an integer, 0 for a bad handle or index.
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);

// Process id and thread id (GetCurrentThreadId) of the window's owner; 0 for a
// handle of no window of this process.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// --- Icons ------------------------------------------------------------------
// LoadIconW(module, "ICON_1") gives the program icon: a PNG file installed with the
// program (resources/harrowmere.png beside the executable, in the parent folder of
// the executable's folder, or in the source tree). Null when the name is unknown
// or no file is found. Icons live as long as the process.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
// The UTF-8 path of the icon's image file; empty for a null icon.
std::string IconImagePath(HICON icon);

// --- Presenter hook ---------------------------------------------------------------
// Called on the thread that made the change.
class WindowPresenter {
  public:
    virtual ~WindowPresenter() = default;
    virtual void OnShowWindow(HWND hwnd, int command) = 0;
    virtual void OnIconChanged(HWND hwnd, int index, HICON icon) = 0;
    virtual void OnWindowDestroyed(HWND hwnd) = 0;
};

// Installs the presenter (null removes it); returns the previous one.
std::shared_ptr<WindowPresenter> SetWindowPresenter(std::shared_ptr<WindowPresenter> presenter);

} // namespace win32
