/*
 * Defines the main window's native handle, which starts out null.
 */
#include "core/main_window_interface.h"

win32::HWND g_mainHwnd = nullptr;
