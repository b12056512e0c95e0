#include "core/core_start_flags.h"

std::atomic<bool> g_quitRequested{false};
std::atomic<bool> g_engineEnded{false};
std::atomic<bool> g_scannerEnded{false};
std::u16string g_instanceMutexName = kSingleInstanceName;
