// ShellExecuteW as the program uses it: the file manager with an item selected
// ("explorer.exe" with "/select,\"<path>\"") or opened on a folder.
//
// The selection is shown through the desktop's file manager service when the
// desktop layer has installed a revealer (org.freedesktop.FileManager1 over
// D-Bus); otherwise, or when that fails, the item's parent folder is opened
// with the desktop's opener (xdg-open), started directly - no shell reads the
// path.
#pragma once

#include "win32/types.h"

#include <functional>
#include <string>

namespace win32 {

// ShellExecuteW's error results (values up to 32 mean failure).
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;
// What a successful call answers.
constexpr INT_PTR SHELL_EXECUTE_DONE = 42;

// Verb "open" (or null) of "explorer.exe": with "/select,<path>" (the path may
// be quoted) shows the path selected in its folder; with a plain path (or
// none) opens that folder (or the home folder). Any other file answers
// SE_ERR_NOASSOC. A path that does not exist answers SE_ERR_FNF. The result is
// SHELL_EXECUTE_DONE (above 32) once the file manager has been asked.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT show);

// Shows an absolute path (UTF-8) selected in the file manager; false when the
// desktop has no such service. Installed by the desktop layer; empty removes it.
using FileManagerRevealer = std::function<bool(const std::string& path)>;
void SetFileManagerRevealer(FileManagerRevealer revealer);

// The program that opens a folder (given as a file:// address), "xdg-open"
// normally, found on PATH. Tests put a stand-in there; "" restores xdg-open.
void SetFolderOpenerForTesting(std::string program);

} // namespace win32
