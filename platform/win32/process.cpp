/*
 * Provides the Windows process calls. The argument sets come from /proc/self/cmdline, read on
 * first use, or from SetProcessArguments, and are kept in one process-wide history. New sets are
 * appended rather than replaced, so strings and pointers handed out earlier stay valid.
 * GetCommandLineW, __argc and __wargv all read the current set through Arguments.
 * CommandLineToArgvW builds a separate block on each call, to be freed with LocalFree, and the
 * module calls answer from /proc/self/exe.
 */
#include "win32/process.h"

#include "win32/command_line.h"
#include "win32/errors.h"
#include "win32/immortal.h"
#include "win32/text.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace win32 {

namespace {

std::vector<std::u16string> ReadProcessArguments() {
    std::vector<std::u16string> texts;
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Entries are separated by NULs and end with one, so "a\0b\0" gives "a" and "b", the last NUL
    // adds no empty argument, and an empty file gives none.
    for (std::size_t start = 0; start < raw.size();) {
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        texts.push_back(Utf8ToUtf16(std::string_view(raw).substr(start, end - start)));
        start = end + 1;
    }
    return texts;
}

// The process's arguments as UTF-16.
struct ProcessArguments {
    explicit ProcessArguments(std::vector<std::u16string> arguments)
        : texts(std::move(arguments)), commandLine(detail::JoinCommandLine(texts)) {
        for (auto& text : texts)
            pointers.push_back(text.data());
        // The trailing null makes pointers an argv-style array one longer than texts.
        pointers.push_back(nullptr);
    }

    std::vector<std::u16string> texts;
    std::u16string commandLine;
    std::vector<LPWSTR> pointers; // texts' data, then a null
};

// Every set of arguments the process had, the current one last: earlier ones are kept, so
// that the texts they handed out stay valid.
struct ArgumentHistory {
    std::mutex lock;
    // A deque, so appending a set leaves the earlier elements, and the strings and pointers inside
    // them, where they are.
    std::deque<ProcessArguments> sets;
    std::atomic<const ProcessArguments*> current{nullptr};
};

ArgumentHistory& History() {
    return detail::Immortal<ArgumentHistory>();
}

const ProcessArguments& Arguments() {
    ArgumentHistory& history = History();
    // Once a set exists this returns without the lock; otherwise the emptiness test is repeated
    // under the lock, so two first callers read /proc only once.
    if (const ProcessArguments* current = history.current.load())
        return *current;
    std::lock_guard guard(history.lock);
    if (history.sets.empty()) {
        history.sets.emplace_back(ReadProcessArguments()); // read once, on first use
        history.current = &history.sets.back();
    }
    return *history.current.load();
}

HMODULE OwnModule() {
    // Only the address matters: a unique non-null value that GetModuleHandleW hands out and
    // GetModuleFileNameW recognizes.
    static char marker;
    return reinterpret_cast<HMODULE>(&marker);
}

std::u16string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink writes no terminator and truncates silently, so a result that fills the buffer
        // may be cut: the buffer doubles, 4096 to 8192, and the call repeats.
        if (static_cast<std::size_t>(length) < buffer.size())
            return Utf8ToUtf16(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

void SetProcessArguments(int argc, const char* const* argv) {
    std::vector<std::u16string> texts;
    // Stops at argc, at a null argv, or at the first null entry, whichever comes first.
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i)
        texts.push_back(Utf8ToUtf16(argv[i]));
    ArgumentHistory& history = History();
    std::lock_guard guard(history.lock);
    history.sets.emplace_back(std::move(texts));
    history.current = &history.sets.back();
}

LPCWSTR GetCommandLineW() {
    return Arguments().commandLine.c_str();
}

std::u16string JoinCommandLineArguments(const std::vector<std::u16string>& arguments) {
    return detail::JoinCommandLine(arguments);
}

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count) {
    if (commandLine == nullptr || count == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty line yields one argument, the executable path, which is itself empty when
    // /proc/self/exe cannot be read.
    std::vector<std::u16string> arguments = commandLine[0] == 0
                                                ? std::vector<std::u16string>{ExecutablePath()}
                                                : detail::SplitCommandLine(commandLine);
    // One block: the pointer array (ending in a null), then the texts.
    std::size_t textUnits = 0;
    for (const auto& argument : arguments)
        textUnits += argument.size() + 1;
    // For "a" and "bc" with 8-byte pointers: 3 pointers take 24 bytes, then 2 + 3 units take 10
    // bytes, 34 in all; the texts start on a pointer boundary, which suits char16_t.
    const std::size_t pointerBytes = (arguments.size() + 1) * sizeof(LPWSTR);
    void* block = std::malloc(pointerBytes + textUnits * sizeof(char16_t));
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* pointers = static_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<char16_t*>(static_cast<char*>(block) + pointerBytes);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        pointers[i] = text;
        std::memcpy(text, arguments[i].c_str(), (arguments[i].size() + 1) * sizeof(char16_t));
        text += arguments[i].size() + 1;
    }
    pointers[arguments.size()] = nullptr;
    *count = static_cast<int>(arguments.size());
    return pointers;
}

// Pairs with the malloc in CommandLineToArgvW; ArgvOwner's deleter calls it.
HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

LPWSTR WideArgv::operator[](int index) const {
    const auto& pointers = Arguments().pointers;
    // Index argc yields the terminating null, as argv[argc] does in C; any index outside the array
    // gives null too.
    return index >= 0 && static_cast<std::size_t>(index) < pointers.size()
               ? pointers[static_cast<std::size_t>(index)]
               : nullptr;
}

WideArgv::operator LPWSTR*() const {
    return const_cast<LPWSTR*>(Arguments().pointers.data());
}

ArgCount::operator int() const {
    return static_cast<int>(Arguments().texts.size());
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    if (name == nullptr || name[0] == 0) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const char* value = std::getenv(Utf16ToUtf8(name).c_str());
    if (value == nullptr) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const std::u16string wide = Utf8ToUtf16(value);
    // A null or short buffer gets the size needed with the terminator: for the value "abc", a size
    // of 3 returns 4 and writes nothing.
    if (buffer == nullptr || size <= wide.size())
        return static_cast<DWORD>(wide.size() + 1);
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return OwnModule();
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    if (module != nullptr && module != OwnModule()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string path = ExecutablePath();
    // Truncation: a path of 10 units with size 5 writes 4 units and a terminator and returns 5.
    if (path.size() >= size) {
        path.copy(buffer, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

void ExitProcess(UINT exitCode) {
    // _exit runs no exit handlers or static destructors, so the C++ and C stream buffers are
    // flushed first or their pending output would be lost.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(static_cast<int>(exitCode));
}

} // namespace win32
