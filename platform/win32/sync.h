// Kernel objects for synchronisation: mutexes (unnamed, or named in the
// machine-wide namespace), waits on one or several of them, and CloseHandle
// for every handle the layer gives out.
//
// A mutex is owned recursively by one thread: each successful wait adds one
// ownership, each ReleaseMutex takes one away. A thread that ends while it owns
// a mutex abandons it; the next wait that takes it reports WAIT_ABANDONED.
//
// Named mutexes ("Global\..." or "Local\..."; a name without prefix is Local)
// are shared with every process of the machine (Local: of the same user). One
// exists while some process holds a handle it created or took over: the name is
// backed by a lock on a file in the machine's lock folder, which the system
// frees when the holding process ends, however it ends.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

namespace win32 {

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Access rights for OpenMutexW.
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// Creates a mutex, owned by the calling thread when initialOwner is TRUE; a
// null or empty name makes it unnamed. With a name that already exists, returns a new handle to the
// existing mutex (not owned) and sets ERROR_ALREADY_EXISTS; otherwise sets ERROR_SUCCESS. Returns
// null on failure (ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE,
// ERROR_ACCESS_DENIED, ...). The security attributes are ignored.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);

// Opens an existing named mutex: null with ERROR_FILE_NOT_FOUND when no process
// holds one of that name. desiredAccess must ask for SYNCHRONIZE or
// MUTEX_MODIFY_STATE.
HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);

// Gives up one ownership; FALSE with ERROR_NOT_OWNER when the calling thread
// does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

// Waits until the object can be taken or the time-out (milliseconds, INFINITE
// for none) passes: WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, or WAIT_FAILED
// with GetLastError set.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Waits for 1 to MAXIMUM_WAIT_OBJECTS objects. With waitAll, returns once every
// object can be taken at the same moment and takes them all at once (an object
// may not appear twice); otherwise takes the first (lowest index) that can be
// taken. WAIT_OBJECT_0 + index, WAIT_ABANDONED_0 + index, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// Closes a handle of any kind; FALSE with ERROR_INVALID_HANDLE for one that
// names nothing (null, INVALID_HANDLE_VALUE, already closed).
BOOL CloseHandle(HANDLE object);

} // namespace win32
