// Message boxes, the file-open dialog and the backend that answers them.
#include "win32/dialogs.h"

#include "win32/window_internal.h"

#include <algorithm>
#include <mutex>

namespace win32 {

namespace {

// installed stays null until the first CurrentDialogBackend call, and again after
// SetDialogBackend(nullptr); mutex guards it.
struct BackendSlot {
    std::mutex mutex;
    std::shared_ptr<DialogBackend> installed;
};

BackendSlot& Slot() {
    return detail::Immortal<BackendSlot>();
}

std::u16string TextOrEmpty(LPCWSTR text) {
    return text ? std::u16string(text) : std::u16string();
}

// The pairs of a double-NUL-terminated filter list.
std::vector<std::pair<std::u16string, std::u16string>> ParseFilters(LPCWSTR list) {
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    // "Text\0*.txt\0\0" gives one pair, and a null list gives none.
    while (list && *list) {
        std::u16string display(list);
        list += display.size() + 1;
        // A display text followed directly by the closing NUL has no pattern, so it is dropped and
        // parsing ends.
        if (!*list)
            break;
        std::u16string pattern(list);
        list += pattern.size() + 1;
        filters.emplace_back(std::move(display), std::move(pattern));
    }
    return filters;
}

// The index just after the last slash, or 0 when there is none: "/a/b.txt" gives 3.
std::size_t NameStart(const std::u16string& path) {
    const auto slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? 0 : slash + 1;
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/", and "b.txt" gives an empty text.
std::u16string FolderOf(const std::u16string& path) {
    const auto start = NameStart(path);
    if (start == 0)
        return {};
    return start == 1 ? std::u16string(u"/") : path.substr(0, start - 1);
}

// Writes one full path (the single-choice form).
BOOL WriteSingle(OPENFILENAMEW& ofn, const std::u16string& path) {
    // The path and its NUL must fit in nMaxFile, and its length must stay within WORD range
    // because the offsets are stored as WORD.
    if (path.empty() || path.size() + 1 > ofn.nMaxFile || path.size() > 0xFFFF)
        return FALSE;
    std::copy(path.begin(), path.end(), ofn.lpstrFile);
    ofn.lpstrFile[path.size()] = u'\0';
    const auto start = NameStart(path);
    const auto dot = path.find_last_of(u'.');
    ofn.nFileOffset = static_cast<WORD>(start);
    // The extension counts only if the dot comes after the name start. "/a/b.txt" gives offset 3
    // and extension 5; "/a.d/b" gives extension 0.
    ofn.nFileExtension =
        dot != std::u16string::npos && dot > start ? static_cast<WORD>(dot + 1) : 0;
    return TRUE;
}

// Writes folder NUL name NUL ... name NUL NUL (the multiple-choice form).
BOOL WriteMultiple(OPENFILENAMEW& ofn, const std::vector<std::u16string>& paths) {
    // Every path must share the first path's folder; a first path with no slash has an empty
    // folder, and the call fails.
    const std::u16string folder = FolderOf(paths.front());
    if (folder.empty())
        return FALSE;
    std::u16string block = folder;
    block.push_back(u'\0');
    for (const auto& path : paths) {
        const std::u16string name = path.substr(NameStart(path));
        if (FolderOf(path) != folder || name.empty())
            return FALSE;
        block += name;
        block.push_back(u'\0');
    }
    block.push_back(u'\0');
    // For folder "/a" with "x" and "y" the block is "/a\0x\0y\0\0", 8 units long, so nMaxFile must
    // be at least 8. nFileOffset becomes 3, the index of "x".
    if (block.size() > ofn.nMaxFile || folder.size() + 1 > 0xFFFF)
        return FALSE;
    std::copy(block.begin(), block.end(), ofn.lpstrFile);
    ofn.nFileOffset = static_cast<WORD>(folder.size() + 1);
    ofn.nFileExtension = 0;
    return TRUE;
}

} // namespace

// Picks the button the default-button bits select within the button set. For example,
// MB_YESNOCANCEL | MB_DEFBUTTON3 gives IDCANCEL, MB_YESNO | MB_DEFBUTTON3 gives IDYES, and MB_OK
// or any unlisted set gives IDOK.
int DefaultMessageBoxAnswer(UINT type) {
    const UINT defaultButton = type & MB_DEFMASK;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return defaultButton == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
    case MB_YESNO:
        return defaultButton == MB_DEFBUTTON2 ? IDNO : IDYES;
    case MB_YESNOCANCEL:
        return defaultButton == MB_DEFBUTTON2   ? IDNO
               : defaultButton == MB_DEFBUTTON3 ? IDCANCEL
                                                : IDYES;
    default:
        return IDOK;
    }
}

int DialogBackend::ShowMessageBox(const MessageBoxRequest& request) {
    return DefaultMessageBoxAnswer(request.type);
}

// The default user cancels both the file-open dialog and the folder browser.
std::optional<std::vector<std::u16string>> DialogBackend::ShowOpenFile(const OpenFileRequest&) {
    return std::nullopt;
}

std::optional<std::u16string> DialogBackend::ShowFolderBrowser(const FolderBrowseRequest&) {
    return std::nullopt;
}

std::shared_ptr<DialogBackend> SetDialogBackend(std::shared_ptr<DialogBackend> backend) {
    auto& slot = Slot();
    std::lock_guard lock(slot.mutex);
    // The new backend goes into the slot and the previous one comes back through the parameter. A
    // null argument leaves the slot empty, so the next lookup creates a fresh default.
    std::swap(slot.installed, backend);
    return backend;
}

std::shared_ptr<DialogBackend> CurrentDialogBackend() {
    auto& slot = Slot();
    std::lock_guard lock(slot.mutex);
    if (!slot.installed)
        slot.installed = std::make_shared<DialogBackend>();
    // Hands out a shared copy, so the backend stays alive for the whole call even if another
    // thread replaces it meanwhile.
    return slot.installed;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = TextOrEmpty(text);
    request.caption = caption ? std::u16string(caption) : std::u16string(u"Error");
    request.type = type;
    return CurrentDialogBackend()->ShowMessageBox(request);
}

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    OpenFileRequest request;
    request.owner = ofn->hwndOwner;
    request.title = TextOrEmpty(ofn->lpstrTitle);
    request.initialFolder = TextOrEmpty(ofn->lpstrInitialDir);
    request.filters = ParseFilters(ofn->lpstrFilter);
    // Converts 1-based to 0-based; 0 and 1 both select the first filter.
    request.filterIndex = ofn->nFilterIndex > 0 ? ofn->nFilterIndex - 1 : 0;
    request.flags = ofn->Flags;
    request.allowMultiple = (ofn->Flags & OFN_ALLOWMULTISELECT) != 0;
    const auto chosen = CurrentDialogBackend()->ShowOpenFile(request);
    if (!chosen || chosen->empty())
        return FALSE;
    // One result, or multiselect turned off, uses the single-path form with the first path; two or
    // more results with multiselect use the folder-and-names form.
    if (chosen->size() == 1 || !request.allowMultiple)
        return WriteSingle(*ofn, chosen->front());
    return WriteMultiple(*ofn, *chosen);
}

} // namespace win32
