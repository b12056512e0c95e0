#include "core/folder_picker.h"

#include "win32/dialogs.h"
#include "win32/messages.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Frees an item list made by the shell when it goes out of scope.
struct ItemListFree {
    void operator()(win32::ITEMIDLIST* items) const { win32::CoTaskMemFree(items); }
};
using ItemListPtr = std::unique_ptr<win32::ITEMIDLIST, ItemListFree>;

// The initial folder's item list, or none when it is missing, cannot be parsed
// or is too long to hand to the shell whole.
ItemListPtr ParseInitialFolder(win32::IShellFolder& desktop, const char16_t* initial) {
    constexpr std::size_t kBufferChars = 1000;
    if (initial == nullptr || initial[0] == u'\0')
        return nullptr;
    std::array<char16_t, kBufferChars> path{};
    std::size_t length = 0;
    while (initial[length] != u'\0') {
        if (length + 1 >= kBufferChars)
            return nullptr; // a cut-off path would name another folder
        path[length] = initial[length];
        ++length;
    }
    win32::PIDLIST_RELATIVE items = nullptr;
    if (desktop.ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &items, nullptr) !=
        win32::S_OK)
        return nullptr;
    return ItemListPtr(items);
}

} // namespace

int BrowseCallback(win32::HWND hwnd, win32::UINT message, win32::LPARAM, win32::LPARAM data) {
    if (message == win32::BFFM_INITIALIZED && data != 0)
        win32::SendMessageW(hwnd, win32::BFFM_SETSELECTIONW, win32::FALSE, data);
    return 0;
}

bool BrowseForFolder(const char16_t* title, const char16_t* initial, char16_t* out) {
    win32::IShellFolder* desktopRaw = nullptr;
    if (win32::SHGetDesktopFolder(&desktopRaw) != win32::S_OK || desktopRaw == nullptr)
        return false;
    const win32::ShellFolderPtr desktop(desktopRaw);

    const ItemListPtr initialItems = ParseInitialFolder(*desktop, initial);

    win32::BROWSEINFOW info;
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = nullptr;
    info.lpszTitle = title;
    info.ulFlags = win32::BIF_EDITBOX | win32::BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<win32::LPARAM>(initialItems.get());
    info.iImage = 0;

    const ItemListPtr chosen(win32::SHBrowseForFolderW(&info));
    if (!chosen)
        return false;
    // A choice whose path cannot be written (too long for the buffer, or no file-system path)
    // is no choice: the caller keeps its folder, and its buffer stays as it was.
    std::array<char16_t, win32::MAX_PATH> path{};
    if (!win32::SHGetPathFromIDListW(chosen.get(), path.data()) || path[0] == u'\0')
        return false;
    std::copy(path.begin(), path.end(), out);
    return true;
}
