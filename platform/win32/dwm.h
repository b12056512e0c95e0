// DwmSetWindowAttribute: the window-frame attributes the program sets (a dark
// title bar). The layer records them per window and tells the desktop layer,
// which passes the wish on to the window system (the dark-variant hint).
#pragma once

#include "win32/types.h"

#include <functional>

namespace win32 {

constexpr DWORD DWMWA_USE_IMMERSIVE_DARK_MODE = 20;

// DWMWA_USE_IMMERSIVE_DARK_MODE with a 4-byte BOOL: nonzero asks for a dark
// title bar, zero for the default one. S_OK; E_INVALIDARG for a null value, a
// wrong size or another attribute; HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE)
// for a handle that names no window of this process.
HRESULT DwmSetWindowAttribute(HWND hwnd, DWORD attribute, LPCVOID value, DWORD size);

// Whether the window asked for a dark title bar.
bool UsesDarkTitleBar(HWND hwnd);

// Told (on the calling thread) whenever a window's title-bar wish changes.
// Installed by the desktop layer; empty removes it.
using TitleBarObserver = std::function<void(HWND hwnd, bool dark)>;
void SetTitleBarObserver(TitleBarObserver observer);

} // namespace win32
