// Known folders and folder creation.
#pragma once

#include "win32/dialogs.h" // MAX_PATH, which the dialogs declare for their buffers
#include "win32/types.h"

namespace win32 {

// The user's roaming application-data folder: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
constexpr int CSIDL_APPDATA = 0x001A;
// Combined with a folder id: create the folder if it does not exist.
constexpr int CSIDL_FLAG_CREATE = 0x8000;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

// Writes the folder's path (no trailing separator) into path, a buffer of
// MAX_PATH characters. S_OK; E_INVALIDARG for a folder id it does not know;
// HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE) when the path does not fit,
// leaving path empty. The window and token are not used.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// Creates the folder and every missing parent. ERROR_SUCCESS; ERROR_ALREADY_EXISTS
// when the folder is already there (which is fine); ERROR_BAD_PATHNAME for a
// relative or empty path; ERROR_FILE_EXISTS when a file stands in the way;
// otherwise the error of the creation (ERROR_ACCESS_DENIED, ...).
int SHCreateDirectory(HWND owner, LPCWSTR path);

} // namespace win32
