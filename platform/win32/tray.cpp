/*
 * Keeps the program's notification-area icons in a process-wide table keyed by window and id,
 * guarded by one mutex, and mirrors each change to the installed backend. Shell_NotifyIconW calls
 * the backend with the lock released, so a backend may call back in. DeliverTrayIconEvent reads an
 * icon under the lock, then sends the window its callback message outside it.
 */
#include "win32/tray.h"

#include "win32/immortal.h"
#include "win32/messages.h"
#include "win32/window.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <utility>

namespace win32 {

namespace {

// flags gathers only the NIF_MESSAGE, NIF_ICON and NIF_TIP bits ever applied; version stays 0
// until NIM_SETVERSION, and DeliverTrayIconEvent treats 0 like the old message shape.
struct IconRecord {
    UINT flags = 0;
    UINT callbackMessage = 0;
    UINT version = 0;
    TrayIconState state;
};

struct TrayTable {
    std::mutex mutex;
    std::shared_ptr<TrayBackend> backend;
    std::map<std::pair<HWND, UINT>, IconRecord> icons;
};

TrayTable& Table() {
    return detail::Immortal<TrayTable>();
}

// Reads at most capacity units, so a tip array filled to its end without a terminator still stops
// inside the array.
std::u16string BoundedText(const WCHAR* text, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity && text[length] != 0)
        ++length;
    return std::u16string(text, length);
}

bool IsLocalWindow(HWND hwnd) {
    return hwnd != nullptr && GetWindowThreadProcessId(hwnd, nullptr) != 0;
}

// Copies only the fields whose flag is set, so a NIM_MODIFY carrying just NIF_TIP keeps the
// earlier icon and callback message.
void ApplyFields(IconRecord& record, const NOTIFYICONDATAW& data) {
    if (data.uFlags & NIF_MESSAGE)
        record.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        record.state.icon = data.hIcon;
    if (data.uFlags & NIF_TIP)
        record.state.tip = BoundedText(data.szTip, std::size(data.szTip));
    record.flags |= data.uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
}

} // namespace

std::shared_ptr<TrayBackend> SetTrayBackend(std::shared_ptr<TrayBackend> backend) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    return std::exchange(table.backend, std::move(backend));
}

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
    // A structure too short to reach dwState is refused.
    if (data == nullptr || data->cbSize < offsetof(NOTIFYICONDATAW, dwState))
        return FALSE;
    const auto key = std::make_pair(data->hWnd, data->uID);
    auto& table = Table();
    std::unique_lock lock(table.mutex);
    // Copying the shared_ptr keeps the backend alive for this call even if SetTrayBackend replaces
    // it once the lock is released.
    auto backend = table.backend;
    auto found = table.icons.find(key);

    switch (message) {
    case NIM_ADD: {
        if (found != table.icons.end() || !IsLocalWindow(data->hWnd) || !backend)
            return FALSE;
        IconRecord record;
        record.state.hwnd = data->hWnd;
        record.state.id = data->uID;
        ApplyFields(record, *data);
        const TrayIconState state = record.state;
        lock.unlock();
        // The backend runs unlocked: it may call back into this table.
        if (!backend->AddIcon(state))
            return FALSE;
        lock.lock();
        table.icons[key] = std::move(record);
        return TRUE;
    }
    case NIM_MODIFY: {
        if (found == table.icons.end())
            return FALSE;
        ApplyFields(found->second, *data);
        const TrayIconState state = found->second.state;
        lock.unlock();
        return backend && backend->ModifyIcon(state) ? TRUE : FALSE;
    }
    case NIM_DELETE: {
        if (found == table.icons.end())
            return FALSE;
        // The record is erased before the backend is told, so an event arriving in between finds
        // no icon and is dropped.
        table.icons.erase(found);
        lock.unlock();
        if (backend)
            backend->DeleteIcon(key.first, key.second);
        return TRUE;
    }
    case NIM_SETVERSION:
        if (found == table.icons.end() || data->uVersion > NOTIFYICON_VERSION_4)
            return FALSE;
        found->second.version = data->uVersion;
        return TRUE;
    case NIM_SETFOCUS:
        return found != table.icons.end() ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

bool HasTrayIcon(HWND hwnd) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    for (const auto& [key, record] : table.icons)
        if (key.first == hwnd)
            return true;
    return false;
}

void DeliverTrayIconEvent(HWND hwnd, UINT id, UINT mouseMessage, int x, int y) {
    UINT callbackMessage = 0;
    UINT version = 0;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        auto found = table.icons.find(std::make_pair(hwnd, id));
        if (found == table.icons.end() || !(found->second.flags & NIF_MESSAGE))
            return;
        callbackMessage = found->second.callbackMessage;
        version = found->second.version;
    }
    if (version >= NOTIFYICON_VERSION_4) {
        // Example: x 10 and y 20 give wParam 0x0014000A; x is masked to its low 16 bits, so a
        // negative x does not spill into the y half.
        const auto position = static_cast<WPARAM>((static_cast<std::uint32_t>(y) << 16) |
                                                  (static_cast<std::uint32_t>(x) & 0xFFFFu));
        const auto word = static_cast<LPARAM>(((id & 0xFFFFu) << 16) | (mouseMessage & 0xFFFFu));
        SendMessageW(hwnd, callbackMessage, position, word);
    } else {
        SendMessageW(hwnd, callbackMessage, static_cast<WPARAM>(id),
                     static_cast<LPARAM>(mouseMessage));
    }
}

} // namespace win32
