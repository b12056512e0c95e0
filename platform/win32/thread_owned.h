// A process-wide value that belongs to one thread. The value notes the thread that made it (for
// a global, the thread that runs the static initialisation: the main thread, which is the UI
// thread) and is read and written only through Get, which checks the calling thread the way
// HARROWMERE_CHECK_THREAD does: in builds with the checks, a use from another thread writes the
// value's name and the function that used it, and aborts.
#pragma once

#include "win32/owner_thread.h"

#include <source_location>
#include <utility>

namespace win32 {

// Writes "owner-thread check failed: <name> used in <caller> on thread <id>, not its owner's"
// to standard error and aborts. What ThreadOwned::Get calls when the check fails.
[[noreturn]] void FailThreadOwnedUse(const char* name, const char* caller) noexcept;

template <typename T> class ThreadOwned {
  public:
    // `name` names the value in the check's message; it must outlive the value (a literal).
    explicit ThreadOwned(const char* name) : name_(name) {}
    ThreadOwned(const char* name, T initial) : name_(name), value_(std::move(initial)) {}
    ThreadOwned(const ThreadOwned&) = delete;
    ThreadOwned& operator=(const ThreadOwned&) = delete;

    // The value, for reading or writing; only on its owner's thread.
    T& Get(const std::source_location& caller = std::source_location::current()) noexcept {
#if defined(HARROWMERE_THREAD_CHECKS) && HARROWMERE_THREAD_CHECKS
        if (!owner_.HasThreadAccess())
            FailThreadOwnedUse(name_, caller.function_name());
#else
        static_cast<void>(caller);
#endif
        return value_;
    }

  private:
    const char* name_;
    OwnerThread owner_;
    T value_{};
};

} // namespace win32
