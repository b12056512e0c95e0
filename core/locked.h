// A reader-writer lock built from recursive mutexes, and a value that is only
// reached through it.
//
// Readers each hold a mutex of their own thread while they run; a writer holds
// the master mutex, which keeps new readers out, and waits until it can own every
// reader mutex, which is when no reader is inside. Both modes are re-entrant on
// one thread while it holds the write lock.
#pragma once

#include "win32/types.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

class RwLock {
  public:
    // Throws std::system_error when the master mutex cannot be made.
    RwLock();
    ~RwLock();
    RwLock(const RwLock&) = delete;
    RwLock& operator=(const RwLock&) = delete;

    // Enters the master and returns the calling thread's reader mutex (made on
    // the thread's first use). Unless keepMaster is set, leaves the master again.
    win32::HANDLE AcquireRead(bool keepMaster);
    // Holds the master and waits until no reader is inside; the master stays held.
    void AcquireWrite();
    // Takes the reader mutex returned by AcquireRead(true) and leaves the master.
    void EnterRead(win32::HANDLE readerMutex);
    void ReleaseRead(win32::HANDLE readerMutex);
    void ReleaseWrite();

    // Wait limit for the reader mutexes, INFINITE unless changed. When a finite
    // limit expires a diagnostic line is written and the wait goes on: a
    // function runs only once the lock is really held.
    void SetTimeout(win32::DWORD milliseconds) { timeout = milliseconds; }

  private:
    void WaitForReaders();

    win32::HANDLE master = nullptr;
    std::map<win32::DWORD, win32::HANDLE> readers;
    win32::DWORD timeout;
    std::vector<win32::HANDLE> handles;
};

// Keeps the lock held for one call of LockRead or LockWrite, and releases it
// also when the caller's function leaves by an exception.
template <typename T> class RwLockGuard {
  public:
    static constexpr int kRead = 1;
    static constexpr int kWrite = 2;

    RwLockGuard(T* v, RwLock* l, win32::HANDLE reader, int m)
        : value(v), lock(l), readerMutex(reader), mode(m) {}
    ~RwLockGuard() {
        if (mode == kRead)
            lock->ReleaseRead(readerMutex);
        else if (mode == kWrite)
            lock->ReleaseWrite();
    }
    RwLockGuard(const RwLockGuard&) = delete;
    RwLockGuard& operator=(const RwLockGuard&) = delete;

    T* value;
    RwLock* lock;
    win32::HANDLE readerMutex;
    int mode;
};

template <typename T> class Locked {
  public:
    Locked() = default;

    // Runs fn on the value with shared access: several threads may read at once.
    void LockRead(std::function<void(const T&)> fn) {
        auto call = std::move(fn); // destroyed after the lock is released
        win32::HANDLE reader = lock.AcquireRead(/*keepMaster=*/true);
        lock.EnterRead(reader);
        RwLockGuard<T> guard(&value, &lock, reader, RwLockGuard<T>::kRead);
        call(value);
    }

    // Runs fn on the value with exclusive access.
    void LockWrite(std::function<void(T&)> fn) {
        auto call = std::move(fn);
        lock.AcquireWrite();
        RwLockGuard<T> guard(&value, &lock, nullptr, RwLockGuard<T>::kWrite);
        call(value);
    }

    // For tests of the diagnostics: see RwLock::SetTimeout.
    void SetTimeout(win32::DWORD milliseconds) { lock.SetTimeout(milliseconds); }

  private:
    T value{};
    RwLock lock;
};
