// Mutexes named in the machine-wide namespace, backed by file locks. Internal
// to the layer: program code uses CreateMutexW and OpenMutexW (win32/sync.h).
#pragma once

#include "win32/types.h"

#include <optional>
#include <string>

namespace win32::detail {

HANDLE CreateNamedMutex(LPCWSTR name, bool initialOwner);
HANDLE OpenNamedMutex(LPCWSTR name);

// The lock file's name for a mutex name: the namespace ("Global", or "Local"
// with the user id) and the object name with every byte outside [A-Za-z0-9_-{}]
// written as %XX, so no name can reach outside the lock folder. Nothing when
// the name is not valid (empty object name, a backslash in it, too long).
std::optional<std::string> LockFileName(std::u16string_view name, unsigned userId);

// The folder every user shares for the lock files of machine-wide names: /run/lock, else /tmp
// (the first that is world-writable with the sticky bit and no link).
const char* SharedLockFolder();

} // namespace win32::detail
