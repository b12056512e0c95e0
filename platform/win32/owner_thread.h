// Owner-thread checks: an object that belongs to one thread (the UI thread's elements, the
// engine's state, a database statement) notes that thread in an OwnerThread, and its entry
// points say so with HARROWMERE_CHECK_THREAD. In builds with HARROWMERE_THREAD_CHECKS (the
// build the test command makes) a call from another thread writes which entry point was called
// from where and aborts the process; in other builds the check compiles to nothing.
#pragma once

namespace win32 {

// The thread that made the object (or last adopted it). Telling threads apart costs one
// thread-local address and a comparison: no system call.
class OwnerThread {
  public:
    OwnerThread() noexcept : marker_(CurrentMarker()) {}

    // Whether the calling thread is the owner.
    bool HasThreadAccess() const noexcept { return marker_ == CurrentMarker(); }
    // Makes the calling thread the owner (an object made on one thread for another).
    void Adopt() noexcept { marker_ = CurrentMarker(); }

  private:
    // An address that only the calling thread has while it lives.
    static const void* CurrentMarker() noexcept {
        thread_local const char marker = 0;
        return &marker;
    }

    const void* marker_;
};

// Writes "owner-thread check failed: <entryPoint> called on thread <id>, not its owner's" to
// standard error and aborts. What HARROWMERE_CHECK_THREAD calls when the check fails.
[[noreturn]] void FailThreadCheck(const char* entryPoint) noexcept;

} // namespace win32

// Checks at an entry point that the calling thread may use the object: `hasAccess` is an
// expression such as owner_.HasThreadAccess() or DispatcherQueue()->HasThreadAccess(). It is
// evaluated only where the checks are built in.
#if defined(HARROWMERE_THREAD_CHECKS) && HARROWMERE_THREAD_CHECKS
#define HARROWMERE_CHECK_THREAD(hasAccess)                                                         \
    ((hasAccess) ? static_cast<void>(0) : ::win32::FailThreadCheck(__PRETTY_FUNCTION__))
#else
#define HARROWMERE_CHECK_THREAD(hasAccess) static_cast<void>(sizeof(hasAccess))
#endif
