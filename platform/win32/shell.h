// Shell services the program's registration commands use: its package
// identity and launching a program, elevated ("runas") when asked.
//
// A process has package identity when it runs inside a Flatpak sandbox
// (FLATPAK_ID is set); the package's full name is that application id.
// "runas" starts the program through pkexec, which asks the user for
// administrator rights. Programs are started directly (fork and exec): no shell
// ever reads a path or a parameter.
#pragma once

#include "win32/registry.h"
#include "win32/types.h"

#include <string>

namespace win32 {

constexpr LONG APPMODEL_ERROR_NO_PACKAGE = 15700;

// The package full name: ERROR_SUCCESS and the name (with its terminator) when
// it fits into *length units (*length then holds the units written);
// ERROR_INSUFFICIENT_BUFFER and the units needed in *length when it does not;
// APPMODEL_ERROR_NO_PACKAGE without package identity.
LONG GetCurrentPackageFullName(UINT32* length, LPWSTR packageFullName);

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};

// Starts lpFile with lpParameters (split by the Windows command-line rules) in
// lpDirectory (null: the current folder). Verb "runas" starts it elevated
// through pkexec; a null verb or "open" starts it as it is and needs an
// executable file. With SEE_MASK_NOCLOSEPROCESS, hProcess receives a handle of
// the started process (pkexec, which ends when the program ends): wait for it
// with WaitForSingleObject, read its exit code with GetExitCodeProcess and
// close it with CloseHandle. FALSE with GetLastError set when nothing could be
// started (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER,
// ERROR_NO_ASSOCIATION for another verb or a file that is not a program).
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

// The exit code of a process started here, or STILL_ACTIVE while it runs. A
// process ended by a signal reports 128 plus the signal number.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// The program that "runas" starts the target through ("pkexec" normally,
// found on PATH). Tests put a stand-in there; "" restores pkexec.
void SetElevationLauncherForTesting(std::string launcher);

} // namespace win32
