// The folder browser, its item lists and the desktop folder that parses paths.
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/text.h"
#include "win32/window.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/stat.h>

namespace win32 {

// An item list: the length of a path in UTF-16 units, followed by the path and a NUL.
struct ITEMIDLIST {
    // The number of UTF-16 units in the path, without the NUL; the text starts right after this
    // header in the same block.
    std::uint32_t units;
};

namespace {

// The text sits directly after the header, so item + 1 is the address of its first unit.
const char16_t* PathOf(PCIDLIST_ABSOLUTE item) {
    return reinterpret_cast<const char16_t*>(item + 1);
}

PIDLIST_ABSOLUTE MakeItem(const std::u16string& path) {
    // One header plus the text and its NUL. For example, "/tmp" takes sizeof(ITEMIDLIST) + 5 * 2
    // bytes.
    const std::size_t bytes = sizeof(ITEMIDLIST) + (path.size() + 1) * sizeof(char16_t);
    // The block comes from CoTaskMemAlloc, so the caller releases the item with CoTaskMemFree.
    void* block = CoTaskMemAlloc(bytes);
    if (!block)
        return nullptr;
    // Placement new starts the header's lifetime inside the raw block.
    auto* item = ::new (block) ITEMIDLIST{static_cast<std::uint32_t>(path.size())};
    auto* text = reinterpret_cast<char16_t*>(item + 1);
    std::copy(path.begin(), path.end(), text);
    text[path.size()] = u'\0';
    return item;
}

// The desktop folder: one object for the process; references are counted but it is
// never destroyed.
class DesktopFolder final : public IShellFolder {
  public:
    // Accepts only absolute paths that stat finds. Trailing slashes are stripped, so "/tmp//" and
    // "/tmp" give the same item, while "/" stays "/" because the loop stops at length 1. Any stat
    // failure is reported as file-not-found.
    HRESULT ParseDisplayName(HWND, void*, LPWSTR displayName, ULONG* eaten,
                             PIDLIST_RELATIVE* itemList, ULONG* attributes) override {
        // itemList is checked first so that every later failure can leave it null.
        if (!itemList)
            return E_INVALIDARG;
        *itemList = nullptr;
        if (!displayName || displayName[0] != u'/')
            return E_INVALIDARG;
        std::u16string path(displayName);
        while (path.size() > 1 && path.back() == u'/')
            path.pop_back();
        struct stat info {};
        if (::stat(Utf16ToUtf8(path).c_str(), &info) != 0)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        *itemList = MakeItem(path);
        if (!*itemList)
            return HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY);
        if (eaten)
            *eaten = static_cast<ULONG>(std::u16string_view(displayName).size());
        if (attributes)
            *attributes = 0;
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    // The count only goes down; the object is a function-local static and is never deleted,
    // whatever the count reaches.
    ULONG Release() override { return --references_; }

  private:
    std::atomic<ULONG> references_{1};
};

// What the callback told the dialog through its window.
struct BrowseState {
    std::u16string selection;
};

// Handles only BFFM_SETSELECTIONW; any other message goes to DefWindowProcW. The selection lands
// in the BrowseState whose address SHBrowseForFolderW stored as the window's user data.
LRESULT BrowseDialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != BFFM_SETSELECTIONW)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    auto* state = reinterpret_cast<BrowseState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!state || lParam == 0)
        return FALSE;
    // A nonzero wParam means lParam is a path text; zero means lParam is an item list, whose text
    // is read through PathOf.
    state->selection = wParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam))
                              : std::u16string(PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam)));
    return TRUE;
}

// Destroys the dialog's window when the dialog ends.
struct DialogWindow {
    HWND hwnd;
    // Runs on every return path of SHBrowseForFolderW, including cancel.
    ~DialogWindow() { DestroyWindow(hwnd); }
};

} // namespace

void* CoTaskMemAlloc(SIZE_T bytes) {
    // A zero-byte request becomes one byte, so a null result means only a failed allocation.
    return std::malloc(bytes ? bytes : 1);
}

void CoTaskMemFree(void* block) {
    std::free(block);
}

HRESULT SHGetDesktopFolder(IShellFolder** folder) {
    if (!folder)
        return E_INVALIDARG;
    static DesktopFolder desktop;
    // Each call adds a reference that the caller balances with Release, for example through
    // ShellFolderPtr.
    desktop.AddRef();
    *folder = &desktop;
    return S_OK;
}

// The private window carries &state as user data. The callback gets BFFM_INITIALIZED with that
// window and may send BFFM_SETSELECTIONW to it. Only after that is the selection copied into the
// request for the backend.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info) {
    if (!info)
        return nullptr;
    BrowseState state;
    DialogWindow dialog{CreateNativeWindow(
        &BrowseDialogProcedure, reinterpret_cast<LONG_PTR>(&state), WindowKind::Private)};
    if (info->lpfn)
        info->lpfn(dialog.hwnd, BFFM_INITIALIZED, 0, info->lParam);
    FolderBrowseRequest request;
    request.owner = info->hwndOwner;
    request.dialog = dialog.hwnd;
    request.title = info->lpszTitle ? std::u16string(info->lpszTitle) : std::u16string();
    request.flags = info->ulFlags;
    request.initialSelection = state.selection;
    const auto chosen = CurrentDialogBackend()->ShowFolderBrowser(request);
    // An empty path is treated the same as a cancel.
    if (!chosen || chosen->empty())
        return nullptr;
    if (info->pszDisplayName) {
        const auto slash = chosen->find_last_of(u'/');
        // The name is the last component: "/home/a" gives "a". The root "/" and a text with no
        // slash are kept whole.
        std::u16string name = slash == std::u16string::npos || chosen->size() == 1
                                  ? *chosen
                                  : chosen->substr(slash + 1);
        // Truncated to MAX_PATH - 1 = 259 units so that the NUL still fits in the MAX_PATH buffer.
        name.resize(std::min<std::size_t>(name.size(), MAX_PATH - 1));
        std::copy(name.begin(), name.end(), info->pszDisplayName);
        info->pszDisplayName[name.size()] = u'\0';
    }
    return MakeItem(*chosen);
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE itemList, LPWSTR path) {
    if (!path)
        return FALSE;
    path[0] = u'\0';
    // The path plus its NUL must fit: a 259-unit path is accepted, a 260-unit one fails.
    if (!itemList || itemList->units + 1 > MAX_PATH)
        return FALSE;
    const char16_t* text = PathOf(itemList);
    // Copies units + 1 characters so that the stored NUL comes along.
    std::copy(text, text + itemList->units + 1, path);
    return TRUE;
}

} // namespace win32
