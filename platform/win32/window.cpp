/*
 * Keeps every window of the process in one mutex-guarded table of shared records keyed by handle.
 * Each handle is built from the process id, a random per-process tag and a creation serial, so a
 * handle tells which process made it. Lookups copy the record's shared_ptr out of the table, so
 * calls proceed unlocked and a record outlives its removal while in use. Per-window state that
 * other threads may read or change is atomic, and the presenter, if one is installed, is told of
 * show, icon and destroy changes after they are made.
 */
#include "win32/window.h"

#include "win32/time.h"
#include "win32/window_internal.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>

#include <unistd.h>

namespace win32 {

static_assert(sizeof(HWND) == 8, "window handles carry a process id and need 64 bits");

namespace detail {

namespace {

// queue is weak so the record does not keep a thread's message queue alive; threadId decides
// whether a send runs directly or goes through that queue.
struct WindowRecord {
    HWND hwnd = nullptr;
    DWORD threadId = 0;
    WindowKind kind = WindowKind::TopLevel;
    std::weak_ptr<ThreadMessageQueue> queue;
    std::atomic<WNDPROC> procedure{nullptr};
    std::atomic<LONG_PTR> userData{0};
    std::atomic<int> showCommand{SW_HIDE};
    std::atomic<HICON> bigIcon{nullptr};
    std::atomic<HICON> smallIcon{nullptr};
};

struct WindowTable {
    std::mutex mutex;
    // Ordered by handle: the serial makes this creation order.
    std::map<std::uintptr_t, std::shared_ptr<WindowRecord>> windows;
    std::uint32_t nextSerial = 1;
    std::shared_ptr<WindowPresenter> presenter;
};

WindowTable& Table() {
    return Immortal<WindowTable>();
}

std::uintptr_t Value(HWND hwnd) {
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

std::shared_ptr<WindowRecord> Find(HWND hwnd) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.windows.find(Value(hwnd));
    return found == table.windows.end() ? nullptr : found->second;
}

std::shared_ptr<WindowPresenter> Presenter() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    return table.presenter;
}

// Handle layout, low to high: 20 bits of serial, 12 bits of tag, then the process id; for example
// pid 1234, tag 0x5 and serial 7 give 0x000004D200500007.
constexpr std::uint32_t kSerialBits = 20;
constexpr std::uint32_t kSerialMask = (1u << kSerialBits) - 1;
constexpr std::uint32_t kTagMask = 0xFFF;

} // namespace

std::uint32_t CurrentProcessTag() {
    // A nonzero 12-bit tag drawn once per process; a zero draw is repeated.
    static const std::uint32_t tag = [] {
        std::random_device random;
        std::uint32_t value = 0;
        while (value == 0)
            value = random() & kTagMask;
        return value;
    }();
    return tag;
}

HandleParts SplitHandle(HWND hwnd) {
    const std::uint64_t value = Value(hwnd);
    return {static_cast<std::uint32_t>(value >> 32),
            static_cast<std::uint32_t>(value >> kSerialBits) & kTagMask,
            static_cast<std::uint32_t>(value) & kSerialMask};
}

// Null, HWND_BROADCAST and the all-ones value are never window handles and are rejected before any
// lookup.
bool IsSpecialHandle(HWND hwnd) {
    return hwnd == nullptr || hwnd == HWND_BROADCAST ||
           Value(hwnd) == static_cast<std::uintptr_t>(-1);
}

bool IsHandleOfThisProcess(HWND hwnd) {
    if (IsSpecialHandle(hwnd))
        return false;
    const auto parts = SplitHandle(hwnd);
    // Matching the tag as well as the pid keeps a handle from an earlier process with the same
    // reused pid from looking local.
    return parts.processId == static_cast<std::uint32_t>(::getpid()) &&
           parts.processTag == CurrentProcessTag();
}

LRESULT CallCurrentProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto record = Find(hwnd);
    if (!record)
        return 0;
    return CallWindowProcW(record->procedure.load(), hwnd, message, wParam, lParam);
}

std::vector<HWND> TopLevelWindows() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    std::vector<HWND> result;
    for (const auto& [value, record] : table.windows)
        if (record->kind == WindowKind::TopLevel)
            result.push_back(record->hwnd);
    return result;
}

bool IsWindowOfThisProcess(HWND hwnd) {
    return Find(hwnd) != nullptr;
}

LRESULT SendWithinProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto record = Find(hwnd);
    if (!record)
        return 0;
    // On the owning thread the procedure runs directly; from any other thread the message goes
    // through that thread's queue, and a queue already gone answers 0.
    if (record->threadId == GetCurrentThreadId())
        return CallWindowProcW(record->procedure.load(), hwnd, message, wParam, lParam);
    auto queue = record->queue.lock();
    if (!queue)
        return 0;
    return SendToThread(*queue, hwnd, message, wParam, lParam);
}

void ForgetWindowsOfThread(DWORD threadId) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // Drops the thread's windows without sending them WM_DESTROY; a shared_ptr already taken by
    // Find keeps its record alive until it is released.
    std::erase_if(table.windows,
                  [&](const auto& entry) { return entry.second->threadId == threadId; });
}

} // namespace detail

using namespace detail;

HWND CreateNativeWindow(WNDPROC procedure, LONG_PTR userData, WindowKind kind) {
    auto queue = ThreadMessageQueue::ForCurrentThread();
    auto record = std::make_shared<WindowRecord>();
    record->threadId = GetCurrentThreadId();
    record->kind = kind;
    record->queue = queue;
    record->procedure = procedure ? procedure : &DefWindowProcW;
    record->userData = userData;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        // Example: after serial 0xFFFFF the counter holds 0x100000, which masks to 0 in the
        // handle, and it then restarts at 1, so handle serials cycle through 2^20 values.
        const std::uint32_t serial = table.nextSerial;
        table.nextSerial = (table.nextSerial & kSerialMask) + 1;
        const std::uint64_t value =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(::getpid())) << 32) |
            (static_cast<std::uint64_t>(CurrentProcessTag()) << kSerialBits) |
            (serial & kSerialMask);
        record->hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
        table.windows[value] = record;
    }
    EnsureListening();
    // WM_CREATE is sent after the record is in the table, so the procedure can already use the
    // handle with the other calls here.
    CallWindowProcW(record->procedure.load(), record->hwnd, WM_CREATE, 0, 0);
    return record->hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    auto record = Find(hwnd);
    if (!record || record->threadId != GetCurrentThreadId())
        return FALSE;
    // WM_DESTROY runs while the window still exists, so the procedure can still read its user
    // data; the presenter hears of it only after removal.
    CallWindowProcW(record->procedure.load(), hwnd, WM_DESTROY, 0, 0);
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        table.windows.erase(Value(hwnd));
    }
    if (auto presenter = Presenter())
        presenter->OnWindowDestroyed(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    if (IsSpecialHandle(hwnd))
        return FALSE;
    // Handles minted by this process are answered from the table; any other handle is asked of the
    // other process.
    if (IsHandleOfThisProcess(hwnd))
        return IsWindowOfThisProcess(hwnd) ? TRUE : FALSE;
    return IsWindowOfOtherProcess(hwnd) ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    auto record = Find(hwnd);
    if (!record)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->procedure.load());
    case GWLP_USERDATA:
        return record->userData.load();
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    auto record = Find(hwnd);
    if (!record)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused, leaving the current one in place and returning 0.
        if (value == 0)
            return 0;
        return reinterpret_cast<LONG_PTR>(
            record->procedure.exchange(reinterpret_cast<WNDPROC>(value)));
    case GWLP_USERDATA:
        return record->userData.exchange(value);
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE)
        DestroyWindow(hwnd);
    return 0;
}

BOOL ShowWindow(HWND hwnd, int command) {
    auto record = Find(hwnd);
    if (!record)
        return FALSE;
    const int previous = record->showCommand.exchange(command);
    if (auto presenter = Presenter())
        presenter->OnShowWindow(hwnd, command);
    // The result reports the command stored before this call: a previous SW_HIDE gives FALSE.
    return previous != SW_HIDE ? TRUE : FALSE;
}

int GetShowCommand(HWND hwnd) {
    auto record = Find(hwnd);
    return record ? record->showCommand.load() : -1;
}

BOOL IsWindowVisible(HWND hwnd) {
    return GetShowCommand(hwnd) > SW_HIDE ? TRUE : FALSE;
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    auto record = Find(hwnd);
    if (!record)
        return 0;
    // Only the large and small icon slots exist; any other index returns 0 and the presenter is
    // not told.
    auto* slot = index == GCLP_HICON     ? &record->bigIcon
                 : index == GCLP_HICONSM ? &record->smallIcon
                                         : nullptr;
    if (!slot)
        return 0;
    const auto icon = reinterpret_cast<HICON>(value);
    const auto previous = slot->exchange(icon);
    if (auto presenter = Presenter())
        presenter->OnIconChanged(hwnd, index, icon);
    return reinterpret_cast<ULONG_PTR>(previous);
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
    auto record = Find(hwnd);
    if (!record)
        return 0;
    if (index == GCLP_HICON)
        return reinterpret_cast<ULONG_PTR>(record->bigIcon.load());
    if (index == GCLP_HICONSM)
        return reinterpret_cast<ULONG_PTR>(record->smallIcon.load());
    return 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    auto record = Find(hwnd);
    if (!record)
        return 0;
    // The process id is always this process's, since Find only knows local windows.
    if (processId)
        *processId = static_cast<DWORD>(::getpid());
    return record->threadId;
}

std::shared_ptr<WindowPresenter> SetWindowPresenter(std::shared_ptr<WindowPresenter> presenter) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    std::swap(table.presenter, presenter);
    return presenter;
}

} // namespace win32
