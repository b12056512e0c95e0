/*
 * Defines the shutdown flags, all clear at process start, and the instance mutex name, and tells
 * whether another instance holds that mutex.
 */
#include "core/core_start_flags.h"

#include "win32/sync.h"

std::atomic<bool> g_quitRequested{false};
std::atomic<bool> g_engineEnded{false};
std::atomic<bool> g_scannerEnded{false};
std::u16string g_instanceMutexName = kSingleInstanceName;

bool AnotherInstanceRuns() {
    win32::HANDLE running =
        win32::OpenMutexW(win32::SYNCHRONIZE, win32::FALSE, g_instanceMutexName.c_str());
    if (!running)
        return false;
    // The open only proves the mutex exists, so the handle is closed at once.
    win32::CloseHandle(running);
    return true;
}
