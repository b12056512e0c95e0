#include "core/core_start.h"

#include "core/database.h"
#include "core/engine.h"
#include "core/read_ahead.h"
#include "core/scanner.h"
#include "core/session.h"
#include "core/text.h"
#include "core/torrents.h"
#include "core/ui_strings.h"
#include "core/upnp.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/process.h"
#include "win32/sync.h"
#include "win32/time.h"

#include <exception>
#include <string>
#include <thread>
#include <vector>

win32::ThreadOwned<win32::HANDLE> g_instanceMutex{"g_instanceMutex"};
Locked<rt::com_ptr<xaml::AppNotificationManager>> g_toastManager;

namespace {

[[noreturn]] void ReportAlreadyRunning(IAlreadyRunning* alreadyRunning) {
    if (alreadyRunning)
        alreadyRunning->HandOverToRunningInstance();
    win32::MessageBoxW(nullptr, UiString(kStringAlreadyRunning), nullptr, win32::MB_OK);
    win32::ExitProcess(0);
}

bool CommandLineIsMagnetLink(const char16_t* commandLine) {
    return std::u16string_view(commandLine).find(u"magnet:") != std::u16string_view::npos;
}

// Every argument after the program path: the .torrent paths of a command line that is no
// magnet link.
std::vector<std::u16string> CommandLineArguments() {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < win32::__argc; ++i)
        arguments.emplace_back(win32::__wargv[i]);
    return arguments;
}

void AddCommandLine() {
    const char16_t* commandLine = win32::GetCommandLineW();
    if (!commandLine || !*commandLine)
        return;
    if (CommandLineIsMagnetLink(commandLine)) {
        AddMagnet(commandLine, /*fromCommandLine=*/true);
        return;
    }
    // This process holds the single-instance mutex by now: no other instance can be told.
    AddTorrentFiles(CommandLineArguments(), /*notifyRunning=*/false);
}

} // namespace

void ReadCommandLineFilesAhead() {
    const char16_t* commandLine = win32::GetCommandLineW();
    if (!commandLine || !*commandLine || CommandLineIsMagnetLink(commandLine))
        return;
    // Under the texts their rows would store. Reading is all that happens before StartCore: an
    // argument that names no .torrent file is only found unreadable.
    std::vector<std::string> paths;
    for (const std::u16string& argument : CommandLineArguments()) {
        StringPair absolute{MakeAbsolute(argument), {}};
        paths.push_back(ToUtf8(absolute));
    }
    ReadTorrentFilesAhead(std::move(paths));
}

void StartCore(MainWindowRef window, IAlreadyRunning* alreadyRunning) {
    // The instance test and the mutex come before the session and the command line's adds: a
    // start that finds another instance, even one that took the mutex a moment before, ends
    // having added and started nothing, and its command line goes to the running instance.
    if (AnotherInstanceRuns())
        ReportAlreadyRunning(alreadyRunning);
    win32::HANDLE mutex = win32::CreateMutexW(nullptr, win32::TRUE, g_instanceMutexName.c_str());
    // Another instance that took the mutex between the test above and this call: it owns the
    // mutex, so this one must not run beside it.
    if (win32::GetLastError() == win32::ERROR_ALREADY_EXISTS) {
        win32::CloseHandle(mutex);
        ReportAlreadyRunning(alreadyRunning);
    }
    g_instanceMutex.Get() = mutex;

    StartSession();
    AddCommandLine();

    std::thread(EngineThread, std::move(window)).detach();
    std::thread(ScannerThread).detach();
}

int WaitForWorkerThreads() {
    int sleeps = 0;
    while (sleeps < 10 && !(g_engineEnded && g_scannerEnded)) {
        win32::Sleep(1000);
        ++sleeps;
    }
    return sleeps;
}

void Shutdown(win32::UINT exitCode) {
    // Waits for a toast thread that is registering the manager, so that registration is
    // withdrawn too.
    g_toastManager.LockWrite([](rt::com_ptr<xaml::AppNotificationManager>& manager) {
        if (!manager)
            return;
        try {
            manager->Unregister();
        } catch (const std::exception&) {
            // Shutting down all the same.
        }
    });
    g_quitRequested = true;
    WaitForWorkerThreads();
    // A worker that has not ended may still read settings through the shared connection: it is
    // then left to the end of the process, which closes it all the same.
    if (g_engineEnded && g_scannerEnded)
        g_database.reset();
    win32::CloseHandle(g_instanceMutex.Get());
    StopPortMapping();
    win32::ExitProcess(exitCode);
}
