// The shutdown handshake between the UI thread and the two worker threads, and the name of
// the single-instance lock.
#pragma once

#include <atomic>
#include <string>

// Set by Shutdown: the engine thread and the scan worker leave their loops.
extern std::atomic<bool> g_quitRequested;
// Set by the engine thread when it has left its loop.
extern std::atomic<bool> g_engineEnded;
// Set by the scan worker when it has left its loop.
extern std::atomic<bool> g_scannerEnded;

// The single-instance mutex (and registered message) name.
inline constexpr char16_t kSingleInstanceName[] =
    u"Global\\Harrowmere{2392B4A1-02B0-45D4-AAAA-0D6552496844}";
// The name under which the instance mutex is created and looked for: kSingleInstanceName,
// changed only by tests that must not meet another test's (or a real) instance.
extern std::u16string g_instanceMutexName;
// Another instance holds the single-instance mutex.
bool AnotherInstanceRuns();
