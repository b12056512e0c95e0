// The process's handle table: every HANDLE the layer gives out names one
// kernel object (a mutex, a file, a file mapping) until CloseHandle.
//
// Internal to the layer; program code sees only HANDLE values.
#pragma once

#include "win32/types.h"

#include <memory>

namespace win32::detail {

class KernelObject {
  public:
    KernelObject() = default;
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
};

// Enters the object and returns its new handle (never null, never
// INVALID_HANDLE_VALUE, never reused while the process lives).
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);

// The object a handle names, or null for a closed or unknown handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <typename T> std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Takes the handle out of the table; false when it named nothing. The object
// lives on while anyone still holds it (a wait in progress, another handle).
bool RemoveHandle(HANDLE handle);

} // namespace win32::detail
