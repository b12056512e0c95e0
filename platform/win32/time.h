// Time and thread identity.
#pragma once

#include "win32/types.h"

namespace win32 {

// Milliseconds since an arbitrary start, as 32 bits: wraps after about 49.7 days.
DWORD GetTickCount();
// Suspends the calling thread for the given number of milliseconds.
void Sleep(DWORD milliseconds);
// A number that identifies the calling thread while it lives (the kernel's thread id).
DWORD GetCurrentThreadId();

} // namespace win32
