#include "core/locked.h"

#include "win32/debug.h"
#include "win32/sync.h"
#include "win32/time.h"

#include <algorithm>
#include <system_error>

namespace {

win32::HANDLE NewMutex() {
    win32::HANDLE mutex = win32::CreateMutexW(nullptr, win32::FALSE, nullptr);
    if (mutex == nullptr)
        throw std::system_error(static_cast<int>(win32::GetLastError()), std::system_category(),
                                "cannot create a lock mutex");
    return mutex;
}

} // namespace

RwLock::RwLock() : master(NewMutex()), timeout(win32::INFINITE) {}

RwLock::~RwLock() {
    for (auto& entry : readers)
        win32::CloseHandle(entry.second);
    win32::CloseHandle(master);
}

win32::HANDLE RwLock::AcquireRead(bool keepMaster) {
    win32::WaitForSingleObject(master, win32::INFINITE);
    const win32::DWORD thread = win32::GetCurrentThreadId();
    auto entry = readers.find(thread);
    if (entry == readers.end()) {
        win32::HANDLE mutex = nullptr;
        try {
            mutex = NewMutex();
        } catch (...) {
            win32::ReleaseMutex(master);
            throw;
        }
        entry = readers.emplace(thread, mutex).first;
    }
    if (!keepMaster)
        win32::ReleaseMutex(master);
    return entry->second;
}

void RwLock::EnterRead(win32::HANDLE readerMutex) {
    if (win32::WaitForSingleObject(readerMutex, timeout) == win32::WAIT_TIMEOUT) {
        if (timeout != win32::INFINITE)
            win32::OutputDebugStringW(u"LockRead debug timeout!");
        win32::WaitForSingleObject(readerMutex, win32::INFINITE);
    }
    // Holding only its own reader mutex, this thread keeps writers waiting while
    // other readers pass.
    win32::ReleaseMutex(master);
}

void RwLock::ReleaseRead(win32::HANDLE readerMutex) {
    win32::ReleaseMutex(readerMutex);
}

void RwLock::AcquireWrite() {
    // The master keeps new readers out; the readers already inside each hold
    // their own mutex, so owning all of them means none is left inside.
    AcquireRead(/*keepMaster=*/true);
    handles.clear();
    for (const auto& entry : readers)
        handles.push_back(entry.second);
    WaitForReaders();
    for (win32::HANDLE mutex : handles)
        win32::ReleaseMutex(mutex);
}

void RwLock::WaitForReaders() {
    // Readers take their mutex only while they hold the master, which this
    // writer now holds: the set of busy readers can only shrink, so waiting in
    // batches of the platform's limit is as good as one wait for all.
    for (std::size_t start = 0; start < handles.size(); start += win32::MAXIMUM_WAIT_OBJECTS) {
        const auto count = static_cast<win32::DWORD>(
            std::min<std::size_t>(win32::MAXIMUM_WAIT_OBJECTS, handles.size() - start));
        const win32::HANDLE* batch = handles.data() + start;
        if (win32::WaitForMultipleObjects(count, batch, win32::TRUE, timeout) ==
            win32::WAIT_TIMEOUT) {
            if (timeout != win32::INFINITE)
                win32::OutputDebugStringW(u"LockWrite debug timeout!");
            win32::WaitForMultipleObjects(count, batch, win32::TRUE, win32::INFINITE);
        }
    }
}

void RwLock::ReleaseWrite() {
    win32::ReleaseMutex(master);
}
