// When this test executable is started as a helper (the mode in the
// environment, see subprocess.h), it does the helper's work before the tests'
// main runs and ends.
#include "subprocess.h"
#include "win32/process.h"
#include "win32/sync.h"
#include "win32/text.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace win32;

namespace {

void WriteArguments(LPWSTR* arguments, int count) {
    std::printf("%d\n", count);
    for (int i = 0; i < count; ++i) {
        const std::string text = Utf16ToUtf8(arguments[i]);
        std::fwrite(text.c_str(), 1, text.size() + 1, stdout); // with its NUL
    }
    std::printf("\n");
}

// Prints the arguments as the C runtime's vector, as split from the whole
// command line, and the whole command line.
int ShowArguments() {
    WriteArguments(__wargv, __argc);
    int count = 0;
    ArgvOwner split(CommandLineToArgvW(GetCommandLineW(), &count));
    WriteArguments(split.get(), count);
    LPWSTR whole[] = {const_cast<LPWSTR>(GetCommandLineW())};
    WriteArguments(whole, 1);
    return 0;
}

void WaitForInputToClose() {
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
}

// Creates the named mutex owned, says whether it was new, then holds it until
// its input closes.
int HoldMutex(const char* name) {
    char start;
    if (::read(STDIN_FILENO, &start, 1) != 1) // the go signal
        return 2;
    const std::u16string wide = Utf8ToUtf16(name);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, wide.c_str());
    const DWORD error = GetLastError();
    std::printf("%s\n", mutex == nullptr                ? "failed"
                        : error == ERROR_ALREADY_EXISTS ? "exists"
                                                        : "created");
    std::fflush(stdout);
    WaitForInputToClose();
    return 0;
}

struct NoisyGlobal {
    ~NoisyGlobal() { std::printf("destructor"); }
};

// Ends through ExitProcess after buffered output; global destructors and
// exit handlers must not run.
int ExitAtOnce() {
    static NoisyGlobal global;
    std::atexit([] { std::printf("atexit"); });
    std::printf("buffered ");
    ExitProcess(7);
}

int RunHelper(const std::string& mode, int argc, char** argv) {
    if (mode == "arguments")
        return ShowArguments();
    if (mode == "hold-mutex" && argc > 1)
        return HoldMutex(argv[1]);
    if (mode == "exit")
        return ExitAtOnce();
    return 3;
}

// The process's own argument vector, read before main.
int HelperEntry() {
    const char* mode = std::getenv(kHelperModeVariable);
    if (mode == nullptr)
        return -1;
    std::vector<std::string> arguments;
    for (int i = 0; i < __argc; ++i)
        arguments.push_back(Utf16ToUtf8(__wargv[i]));
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    const int code = RunHelper(mode, static_cast<int>(argv.size()), argv.data());
    std::fflush(stdout);
    ::_exit(code);
}

[[maybe_unused]] const int kHelperStarted = HelperEntry();

} // namespace
