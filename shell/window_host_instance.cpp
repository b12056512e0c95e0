#include "shell/window_host_instance.h"
#include "shell/window_host.h"

#include "core/main_window_interface.h"
#include "core/torrents.h"
#include "win32/process.h"
#include "win32/text.h"
#include "win32/time.h"

#include "win32/thread_owned.h"
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The hand-over buffer: the command line's UTF-16 units, then at least ten zero bytes.
constexpr std::size_t kTerminatorBytes = 10;

// A hand-over that did not reach the running instance (it may be busy with other connections,
// or still be starting) is tried again this often, this long apart, before the start gives up.
constexpr int kHandOverAttempts = 12;
constexpr win32::DWORD kHandOverPauseMs = 250;

// Set once the running instance has taken this process's command line.
win32::ThreadOwned<bool> g_commandLineTaken{"g_commandLineTaken"};

// The argument as the running instance must read it: a relative path made absolute here. A
// magnet link, an option ("-...") and an empty argument stay as they are.
std::u16string ForRunningInstance(const std::u16string& argument) {
    if (argument.empty() || argument.front() == u'-' ||
        argument.find(u"magnet:") != std::u16string::npos)
        return argument;
    return MakeAbsolute(argument);
}

void SendCommandLine(win32::HWND to) {
    const std::u16string commandLine = HandOverCommandLine();
    std::vector<char16_t> buffer(commandLine.size() + kTerminatorBytes / sizeof(char16_t), 0);
    commandLine.copy(buffer.data(), commandLine.size());
    win32::COPYDATASTRUCT copy{CDS_COMMANDLINE,
                               static_cast<win32::DWORD>(buffer.size() * sizeof(char16_t)),
                               buffer.data()};
    // The running instance answers TRUE once it has taken the command line; nothing (0) comes
    // back from a window that could not be reached.
    if (win32::SendMessageW(to, win32::WM_COPYDATA, 0, reinterpret_cast<win32::LPARAM>(&copy)) != 0)
        g_commandLineTaken.Get() = true;
}

// What the command line hands over, for the user: the magnet link (from "magnet:" on), else
// the arguments after the program path.
std::string WhatIsHandedOver() {
    const std::u16string_view commandLine = win32::GetCommandLineW();
    if (const auto magnet = commandLine.find(u"magnet:"); magnet != std::u16string_view::npos)
        return win32::Utf16ToUtf8(commandLine.substr(magnet));
    std::string arguments;
    for (int i = 1; i < win32::__argc; ++i)
        arguments += (i > 1 ? " " : "") + win32::Utf16ToUtf8(ForRunningInstance(win32::__wargv[i]));
    return arguments;
}

} // namespace

std::u16string HandOverCommandLine() {
    std::vector<std::u16string> arguments;
    for (int i = 0; i < win32::__argc; ++i)
        arguments.emplace_back(i == 0 ? win32::__wargv[i] : ForRunningInstance(win32::__wargv[i]));
    return win32::JoinCommandLineArguments(arguments);
}

void HandOverToRunningInstance() {
    g_isSecondInstance.Get() = true;
    for (int attempt = 1;; ++attempt) {
        win32::SendMessageW(win32::HWND_BROADCAST, g_instanceMessage.Get(),
                            reinterpret_cast<win32::WPARAM>(g_mainHwnd), 0);
        if (g_commandLineTaken.Get())
            win32::ExitProcess(0);
        if (attempt == kHandOverAttempts)
            break;
        win32::Sleep(kHandOverPauseMs);
    }
    const std::string handed = WhatIsHandedOver();
    std::fprintf(stderr,
                 "Harrowmere could not hand %s%s%s to the running instance: it did not "
                 "answer, and nothing was added\n",
                 handed.empty() ? "its command line" : "\"", handed.c_str(),
                 handed.empty() ? "" : "\"");
    win32::ExitProcess(1);
}

void AnswerInstanceMessage(win32::HWND hwnd, win32::WPARAM wParam, win32::LPARAM lParam) {
    const auto other = reinterpret_cast<win32::HWND>(wParam);
    if (lParam == 0) {
        // Our own broadcast comes back to us; and a process whose core has not started (it
        // may yet turn out to be a second instance itself) has nowhere to add a link.
        if (g_isSecondInstance.Get() || !g_isRunningInstance.Get())
            return;
        win32::SendMessageW(other, g_instanceMessage.Get(), reinterpret_cast<win32::WPARAM>(hwnd),
                            1);
    } else if (lParam == 1) {
        SendCommandLine(other);
    }
}

bool TakeHandedOverCommandLine(const win32::COPYDATASTRUCT& copy) {
    // Only the running instance has a session and a store to add to.
    if (copy.cbData == 0 || copy.dwData != CDS_COMMANDLINE || copy.lpData == nullptr ||
        !g_isRunningInstance.Get())
        return false;
    const auto* units = static_cast<const char16_t*>(copy.lpData);
    std::u16string_view text(units, copy.cbData / sizeof(char16_t));
    text = text.substr(0, text.find(u'\0'));
    const std::u16string commandLine(text);
    if (commandLine.find(u"magnet:") != std::u16string::npos)
        AddMagnet(commandLine.c_str(), /*fromCommandLine=*/true);
    else if (commandLine.find(u".torrent") != std::u16string::npos)
        AddTorrentFile(commandLine.c_str(), /*notifyRunning=*/false, /*fromHandOver=*/true);
    return true;
}
