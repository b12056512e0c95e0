/*
 * Runs process-local mutexes, and the waits on them, around one global lock and one condition
 * variable. In this file a mutex's owner, count and abandoned flag change only under WaitLock, and
 * releases and abandonments notify WaitSignal. A registry of live mutexes lets a thread-exit hook
 * abandon whatever the ending thread still owns. WaitForObjects resolves the handles and tries to
 * take them under the lock; otherwise it sleeps until a notify, its deadline, or a 20 ms poll when
 * some object can change in another process.
 */
#include "win32/sync.h"

#include "win32/immortal.h"
#include "win32/mutex_object.h"
#include "win32/named_mutex.h"
#include "win32/time.h"

#include <chrono>
#include <set>
#include <vector>

namespace win32 {

namespace detail {

std::mutex& WaitLock() {
    return Immortal<std::mutex>();
}

std::condition_variable& WaitSignal() {
    return Immortal<std::condition_variable>();
}

namespace {

// Every live mutex, so that a thread's end can abandon those it owns. Taken
// after WaitLock where both are needed.
struct MutexRegistry {
    std::mutex lock;
    std::set<Mutex*> mutexes;
};

MutexRegistry& Registry() {
    return Immortal<MutexRegistry>();
}

// Lives as long as its thread once the thread has taken a mutex; its end
// abandons whatever the thread still owns.
struct ThreadExitWatch {
    // Captured when the watch is built, which happens on the thread's first Take.
    DWORD thread = GetCurrentThreadId();
    ~ThreadExitWatch() { AbandonMutexesOf(thread); }
};

void WatchThreadExit() {
    // A thread_local is built once per thread, so each thread that takes a mutex gets exactly one
    // destructor call when it ends.
    thread_local ThreadExitWatch watch;
    (void)watch;
}

} // namespace

void AbandonMutexesOf(DWORD thread) {
    std::lock_guard waitGuard(WaitLock());
    MutexRegistry& registry = Registry();
    std::lock_guard registryGuard(registry.lock);
    bool freed = false;
    for (Mutex* mutex : registry.mutexes) {
        // Only a mutex that is still held counts; its ownership is cleared at once, whatever the
        // recursion depth.
        if (mutex->owner_ == thread && mutex->count_ > 0) {
            mutex->owner_ = 0;
            mutex->count_ = 0;
            mutex->abandoned_ = true;
            freed = true;
        }
    }
    // Waiters wake only on a notify or at their deadline, so without this they would keep sleeping
    // on a freed mutex.
    if (freed)
        WaitSignal().notify_all();
}

Mutex::Mutex() {
    MutexRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.mutexes.insert(this);
}

Mutex::~Mutex() {
    MutexRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.mutexes.erase(this);
}

bool Mutex::IsAvailableTo(DWORD thread) {
    return count_ == 0 || owner_ == thread;
}

bool Mutex::Take(DWORD thread) {
    // Arms the exit watch on each take, so only threads that have owned a mutex get one.
    WatchThreadExit();
    owner_ = thread;
    ++count_;
    // The abandonment is reported to one taker only, then cleared.
    const bool wasAbandoned = abandoned_;
    abandoned_ = false;
    return wasAbandoned;
}

bool Mutex::Release(DWORD thread) {
    if (count_ == 0 || owner_ != thread)
        return false;
    // Only the last release frees the mutex and wakes waiters: after two takes, one release leaves
    // count_ at 1 and wakes no one.
    if (--count_ == 0) {
        owner_ = 0;
        WaitSignal().notify_all();
    }
    return true;
}

} // namespace detail

namespace {

using detail::Waitable;

// How often a wait that involves another process looks again.
constexpr std::chrono::milliseconds kPollInterval(20);

DWORD WaitForObjects(const HANDLE* handles, DWORD count, bool waitAll, DWORD milliseconds) {
    if (handles == nullptr || count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Waitable>> objects; // released after the lock below
    bool polls = false;
    for (DWORD i = 0; i < count; ++i) {
        auto object = detail::LookupHandleAs<Waitable>(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        polls = polls || object->ChangesOutsideProcess();
        objects.push_back(std::move(object));
    }
    // The set compares object pointers, so two different handles to the same mutex also count as a
    // duplicate.
    if (waitAll && std::set<std::shared_ptr<Waitable>>(objects.begin(), objects.end()).size() !=
                       objects.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }

    const DWORD thread = GetCurrentThreadId();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(detail::WaitLock());
    for (;;) {
        if (waitAll) {
            bool allAvailable = true;
            for (const auto& object : objects)
                allAvailable = allAvailable && object->IsAvailableTo(thread);
            if (allAvailable) {
                DWORD result = WAIT_OBJECT_0;
                // All objects are taken in one pass under the lock, so no other thread sees some
                // of them taken and others not. The result names the lowest abandoned index: for
                // example, objects 1 and 3 abandoned gives WAIT_ABANDONED_0 + 1.
                for (DWORD i = 0; i < count; ++i) {
                    if (objects[i]->Take(thread) && result == WAIT_OBJECT_0)
                        result = WAIT_ABANDONED_0 + i;
                }
                return result;
            }
        } else {
            // Scans from index 0, so the lowest available object wins.
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsAvailableTo(thread))
                    return (objects[i]->Take(thread) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
            }
        }
        for (const auto& object : objects)
            polls = polls || object->ChangesOutsideProcess();

        const auto now = std::chrono::steady_clock::now();
        // Checked after the take attempts, so a zero time-out still takes an object that is free
        // right now.
        if (milliseconds != INFINITE && now >= deadline)
            return WAIT_TIMEOUT;
        auto until =
            milliseconds == INFINITE ? std::chrono::steady_clock::time_point::max() : deadline;
        // Changes made in another process send no notify here, so the sleep is capped at 20 ms;
        // for example, with 500 ms left it wakes after at most 20 ms to look again.
        if (polls && now + kPollInterval < until)
            until = now + kPollInterval;
        if (until == std::chrono::steady_clock::time_point::max())
            detail::WaitSignal().wait(lock);
        else
            detail::WaitSignal().wait_until(lock, until);
    }
}

} // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    if (name != nullptr && name[0] != 0) // an empty name makes an unnamed mutex
        return detail::CreateNamedMutex(name, initialOwner != FALSE);
    auto mutex = std::make_shared<detail::Mutex>();
    // Taken under WaitLock, like every other change to a mutex's state in this file.
    if (initialOwner) {
        std::lock_guard guard(detail::WaitLock());
        mutex->Take(GetCurrentThreadId());
    }
    // Set explicitly so that a caller checking GetLastError can tell a new mutex from
    // ERROR_ALREADY_EXISTS.
    SetLastError(ERROR_SUCCESS);
    return detail::InsertHandle(std::move(mutex));
}

HANDLE OpenMutexW(DWORD desiredAccess, BOOL, LPCWSTR name) {
    if ((desiredAccess & (SYNCHRONIZE | MUTEX_MODIFY_STATE)) == 0 || name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return detail::OpenNamedMutex(name);
}

BOOL ReleaseMutex(HANDLE handle) {
    const auto mutex = detail::LookupHandleAs<detail::Mutex>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(detail::WaitLock());
    if (!mutex->Release(GetCurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitForObjects(&object, 1, /*waitAll=*/false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
    return WaitForObjects(objects, count, waitAll != FALSE, milliseconds);
}

BOOL CloseHandle(HANDLE object) {
    if (!detail::RemoveHandle(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

} // namespace win32
