// Bringing the back end up once the main window exists, and taking it down when the window
// closes.
#pragma once

#include "core/core_start_flags.h"
#include "core/locked.h"
#include "core/main_window_interface.h"
#include "win32/thread_owned.h"
#include "win32/types.h"
#include "xaml/app_notifications.h"

// The single-instance mutex, owned by this process from StartCore on.
extern win32::ThreadOwned<win32::HANDLE> g_instanceMutex;

// The app-notification manager: empty until the first toast fetches and registers it;
// Shutdown withdraws that registration. The toast threads and the UI thread reach it only
// under its lock, so a registration is never seen half made.
extern Locked<rt::com_ptr<xaml::AppNotificationManager>> g_toastManager;

// What the caller of StartCore does when StartCore finds another instance running: the launch
// hands its command line over to the running instance. It ends the process.
class IAlreadyRunning {
  public:
    virtual void HandOverToRunningInstance() = 0;

  protected:
    ~IAlreadyRunning() = default;
};

// Makes sure no other instance runs and takes the single-instance mutex (another instance:
// `alreadyRunning`, which ends the process; without one, the message box "Harrowmere is already
// running." and the end of the process), then creates the session, adds what the command line
// names (a magnet link, else every argument as a .torrent path) and starts the engine thread
// (with `window`) and the scan worker, both detached. A start that finds another instance, even
// one that took the mutex a moment before, has started and added nothing. Throws
// std::system_error when a thread cannot be started.
void StartCore(MainWindowRef window, IAlreadyRunning* alreadyRunning);

// Starts reading the .torrent files that the command line names (unless it is a magnet link) on
// threads of their own, so that StartCore, which adds them, finds them read. Stores and adds
// nothing: a start that hands its command line over to a running instance only read them.
void ReadCommandLineFilesAhead();

// Asks both worker threads to stop, waits up to ten seconds for them, closes the database,
// the mutex and the port mapping, and ends the process with `exitCode` (0 when the window
// closed; the program's own failures, such as losing the display, end it with another code).
[[noreturn]] void Shutdown(win32::UINT exitCode = 0);

// Shutdown's wait for the engine thread and the scan worker to report their end: up to ten
// one-second sleeps, each after a look at both end flags, so none when both have ended
// already. Returns the number of sleeps.
int WaitForWorkerThreads();
