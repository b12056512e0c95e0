// The folder picker of the settings page: the shell's folder browser, opened on
// an initial folder.
#pragma once

#include "win32/types.h"

// Shows the folder browser with the given title, opened on initial (null or
// empty: the dialog's default place). When the user confirms a choice, writes its
// path into out (at least 260 characters) and returns true; false, with out left
// as it was, when cancelled, not shown, or when the choice has no file-system path
// that fits the buffer.
bool BrowseForFolder(const char16_t* title, const char16_t* initial, char16_t* out);

// The dialog's callback: once the dialog is up, selects the initial folder whose
// item list it was handed as data. Always returns 0.
int BrowseCallback(win32::HWND hwnd, win32::UINT message, win32::LPARAM lParam, win32::LPARAM data);
