// The process: its command line and arguments, environment, executable path and end.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

#include <memory>
#include <string>
#include <vector>

namespace win32 {

using HLOCAL = void*;

// The whole command line: the process's arguments (from /proc/self/cmdline)
// joined with blanks, each quoted by the Windows rules where needed, so that
// CommandLineToArgvW gives them back unchanged. Valid for the process's life.
LPCWSTR GetCommandLineW();

// Makes the given arguments (argv[0], the program, first; UTF-8) the process's arguments, as
// GetCommandLineW, __argc and __wargv give them from then on: for a toolkit that takes its own
// options out of the argument vector (Qt removes "-style", "-platform", "-session" and their
// values), so that the program sees only what is left. Texts handed out before stay valid.
void SetProcessArguments(int argc, const char* const* argv);

// Splits a command line by the Windows rules: blanks and tabs separate
// arguments outside double quotes; 2n backslashes before a quote give n
// backslashes and the quote opens or closes quoting, 2n+1 give n and a
// literal quote; other backslashes are literal; "" inside quotes is a literal
// quote. The first argument (the program) ends at the first blank, or at the
// closing quote when it starts with one, and knows no escapes. An empty line
// gives the executable's path. Returns one block to free with LocalFree (or
// hold in an ArgvOwner), and the count in *count; null with GetLastError set
// when commandLine or count is null.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count);

// Joins arguments (the program first) into one command line, quoting each by the Windows rules
// where needed, so that CommandLineToArgvW gives them back unchanged: the command line a
// process started with these arguments has.
std::u16string JoinCommandLineArguments(const std::vector<std::u16string>& arguments);

// Frees a block from CommandLineToArgvW; returns null.
HLOCAL LocalFree(HLOCAL memory);

struct LocalFreeDeleter {
    void operator()(LPWSTR* argv) const { LocalFree(argv); }
};
using ArgvOwner = std::unique_ptr<LPWSTR[], LocalFreeDeleter>;

// The C runtime's argument vector: __argc arguments in __wargv, the program
// first, filled on first use from the process's own arguments.
struct WideArgv {
    LPWSTR operator[](int index) const;
    operator LPWSTR*() const;
};
struct ArgCount {
    operator int() const;
};
inline constexpr WideArgv __wargv{};
inline constexpr ArgCount __argc{};

// Copies the variable's value into buffer (size characters). Returns the
// length without the terminator; when the buffer is too small, the size
// needed including the terminator. 0 with ERROR_ENVVAR_NOT_FOUND when unset.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);

// The program's own module (GetModuleHandleW with a null name).
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// The full path of this executable (module null or the program's own). When
// it does not fit, writes size - 1 characters and a terminator, returns size
// and sets ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// Ends the process at once with the code: standard output streams are
// flushed, but no destructor of a global object runs and no exit handler.
[[noreturn]] void ExitProcess(UINT exitCode);

} // namespace win32
