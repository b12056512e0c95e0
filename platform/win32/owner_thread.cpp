/*
 * Reports a failed owner-thread check on standard error, naming the entry point (or the object and
 * its caller) and the calling thread's id, then aborts the process; a null name prints as "?".
 */
#include "win32/owner_thread.h"
#include "win32/thread_owned.h"

#include "win32/time.h"

#include <cstdio>
#include <cstdlib>

namespace win32 {

void FailThreadCheck(const char* entryPoint) noexcept {
    std::fprintf(stderr, "owner-thread check failed: %s called on thread %lu, not its owner's\n",
                 entryPoint != nullptr ? entryPoint : "?",
                 static_cast<unsigned long>(GetCurrentThreadId()));
    // Flushed before abort, which need not flush stream buffers, so the message is not lost.
    std::fflush(stderr);
    std::abort();
}

void FailThreadOwnedUse(const char* name, const char* caller) noexcept {
    std::fprintf(stderr,
                 "owner-thread check failed: %s used in %s on thread %lu, not its owner's\n",
                 name != nullptr ? name : "?", caller != nullptr ? caller : "?",
                 static_cast<unsigned long>(GetCurrentThreadId()));
    std::fflush(stderr);
    std::abort();
}

} // namespace win32
