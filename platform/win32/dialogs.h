// Modal dialogs: message boxes, the file-open dialog and the folder browser, all
// answered by one DialogBackend.
//
// Without an installed backend the answers are those of a user who takes the
// default button or cancels. The Qt presenter installs real dialogs; tests install
// scripted answers (win32/dialog_script.h).
#pragma once

#include "win32/messages.h"
#include "win32/types.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace win32 {

constexpr DWORD MAX_PATH = 260;

// --- Message box ---------------------------------------------------------------
// type: MB_OK, MB_OKCANCEL, MB_YESNO or MB_YESNOCANCEL with MB_DEFBUTTONn and an
// MB_ICON* value. A null caption gives "Error", as the system's default caption.
// Returns IDOK, IDCANCEL, IDYES or IDNO.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// --- File-open dialog -------------------------------------------------------------
constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_EXPLORER = 0x80000;

// The fields of the file-open dialog that this layer reads or writes.
struct OPENFILENAMEW {
    DWORD lStructSize = sizeof(OPENFILENAMEW);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    // Pairs of display text and pattern(s) ("*.a;*.b"), each NUL-terminated, with
    // one more NUL at the end.
    LPCWSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 0; // 1-based; 0 selects the first filter
    LPWSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0; // size of lpstrFile in characters
    LPCWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;    // out: where the (first) file name starts in lpstrFile
    WORD nFileExtension = 0; // out: where the extension starts (single choice), or 0
    LPCWSTR lpstrDefExt = nullptr;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

// Shows the dialog. On a choice, lpstrFile holds the full path of a single file, or
// with OFN_ALLOWMULTISELECT and several files: the folder, NUL, each name followed
// by NUL, and one more NUL (the character before nFileOffset is then NUL).
// FALSE when the user cancels or the result does not fit nMaxFile.
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);

// --- Folder browser ------------------------------------------------------------
constexpr UINT BIF_RETURNONLYFSDIRS = 0x1;
constexpr UINT BIF_EDITBOX = 0x10;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x40;

// An item list: one shell item, here always a file-system path. Allocated by the
// layer; free it with CoTaskMemFree.
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PIDLIST_RELATIVE = ITEMIDLIST*;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

void* CoTaskMemAlloc(SIZE_T bytes);
void CoTaskMemFree(void* block);

// The desktop shell folder: parses absolute folder paths into item lists.
class IShellFolder {
  public:
    // S_OK (0) and *itemList set for an existing absolute path; otherwise a failure
    // code (0x80070002 for a missing path, 0x80070057 for an invalid one) and null.
    virtual HRESULT ParseDisplayName(HWND owner, void* bindContext, LPWSTR displayName,
                                     ULONG* eaten, PIDLIST_RELATIVE* itemList,
                                     ULONG* attributes) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    virtual ~IShellFolder() = default;
};

// S_OK and a reference to the desktop folder (release it with Release).
HRESULT SHGetDesktopFolder(IShellFolder** folder);

// Releases a shell folder reference when it goes out of scope.
struct ShellFolderRelease {
    void operator()(IShellFolder* folder) const {
        if (folder)
            folder->Release();
    }
};
using ShellFolderPtr = std::unique_ptr<IShellFolder, ShellFolderRelease>;

using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOW {
    HWND hwndOwner = nullptr;
    PCIDLIST_ABSOLUTE pidlRoot = nullptr;
    LPWSTR pszDisplayName = nullptr; // out: the chosen item's name (MAX_PATH characters)
    LPCWSTR lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0; // handed to lpfn
    int iImage = 0;
};
using LPBROWSEINFOW = BROWSEINFOW*;

// Shows the folder browser. The dialog has a window handle of its own: the callback
// receives BFFM_INITIALIZED with it and may send it BFFM_SETSELECTIONW (wParam TRUE:
// lParam is a path text; FALSE: lParam is an item list) to choose the folder the
// dialog opens on. Returns the chosen item, or null when the user cancels.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);

// Writes the item's path into path (MAX_PATH characters). FALSE, with an empty
// text, for a null item or a path that does not fit.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE itemList, LPWSTR path);

// --- The backend ------------------------------------------------------------------
struct MessageBoxRequest {
    HWND owner = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT type = MB_OK;
};

struct OpenFileRequest {
    HWND owner = nullptr;
    std::u16string title;
    std::u16string initialFolder;
    std::vector<std::pair<std::u16string, std::u16string>> filters; // display text, patterns
    std::size_t filterIndex = 0;                                    // 0-based
    DWORD flags = 0;
    bool allowMultiple = false;
};

struct FolderBrowseRequest {
    HWND owner = nullptr;
    HWND dialog = nullptr; // the dialog's pseudo window
    std::u16string title;
    UINT flags = 0;
    std::u16string initialSelection; // set through BFFM_SETSELECTIONW; empty: default
};

class DialogBackend {
  public:
    virtual ~DialogBackend() = default;
    // Returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int ShowMessageBox(const MessageBoxRequest& request);
    // The chosen files' full paths, all in one folder; nothing when cancelled.
    virtual std::optional<std::vector<std::u16string>> ShowOpenFile(const OpenFileRequest& request);
    // The chosen folder's full path; nothing when cancelled.
    virtual std::optional<std::u16string> ShowFolderBrowser(const FolderBrowseRequest& request);
};

// The answer of a user who presses the default button of a message box of this type.
int DefaultMessageBoxAnswer(UINT type);

// Installs the backend (null restores the default one); returns the previous one.
std::shared_ptr<DialogBackend> SetDialogBackend(std::shared_ptr<DialogBackend> backend);
std::shared_ptr<DialogBackend> CurrentDialogBackend();

// Installs a backend for the lifetime of this object, then restores the previous one.
class ScopedDialogBackend {
  public:
    explicit ScopedDialogBackend(std::shared_ptr<DialogBackend> backend)
        : previous_(SetDialogBackend(std::move(backend))) {}
    ~ScopedDialogBackend() { SetDialogBackend(std::move(previous_)); }
    ScopedDialogBackend(const ScopedDialogBackend&) = delete;
    ScopedDialogBackend& operator=(const ScopedDialogBackend&) = delete;

  private:
    std::shared_ptr<DialogBackend> previous_;
};

} // namespace win32
