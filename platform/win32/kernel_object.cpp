#include "win32/kernel_object.h"
#include "win32/immortal.h"

#include <mutex>
#include <unordered_map>

namespace win32::detail {

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Handle values are multiples of 4, as on Windows, and count up for the
    // life of the process, so a stale handle never names a newer object.
    std::uintptr_t next = 0x1000;
};

HandleTable& Table() {
    return Immortal<HandleTable>();
}

} // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    const std::uintptr_t value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

bool RemoveHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> removed; // destroyed after the table's lock is left
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end())
        return false;
    removed = std::move(found->second);
    table.objects.erase(found);
    return true;
}

} // namespace win32::detail
