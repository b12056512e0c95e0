/*
 * Finds the user's application-data folder, from XDG_DATA_HOME when it is absolute and otherwise
 * from the home folder, and creates folder chains. SHGetFolderPathW goes through DataHome and
 * HomeFolder and, when asked, calls SHCreateDirectory.
 */
#include "win32/folders.h"

#include "win32/errors.h"
#include "win32/text.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

std::string HomeFolder() {
    // HOME counts only when it is absolute; otherwise the password entry's folder is used, and "/"
    // when there is none.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

std::string DataHome() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid and must be ignored.
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    std::string home = HomeFolder();
    // Example: home "/home/u/" gives "/home/u/.local/share", and home "/" gives "/.local/share"
    // rather than "//.local/share".
    if (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return (home == "/" ? "" : home) + "/.local/share";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
    if (path == nullptr)
        return E_INVALIDARG;
    // Cleared first, so every failure below leaves an empty string.
    path[0] = 0;
    if ((folder & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA)
        return E_INVALIDARG;
    std::string utf8 = DataHome();
    // Trailing slashes from XDG_DATA_HOME are dropped, but a lone "/" is kept.
    while (utf8.size() > 1 && utf8.back() == '/')
        utf8.pop_back();
    const std::u16string wide = Utf8ToUtf16(utf8);
    // The terminating zero also needs a slot, hence >=.
    if (wide.size() >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    if (folder & CSIDL_FLAG_CREATE) {
        const int created = SHCreateDirectory(nullptr, wide.c_str());
        if (created != ERROR_SUCCESS && created != ERROR_ALREADY_EXISTS)
            return HRESULT_FROM_WIN32(static_cast<DWORD>(created));
    }
    wide.copy(path, wide.size());
    path[wide.size()] = 0;
    return S_OK;
}

int SHCreateDirectory(HWND, LPCWSTR path) {
    if (path == nullptr || path[0] != u'/')
        return ERROR_BAD_PATHNAME;
    const std::string utf8 = Utf16ToUtf8(path);
    if (IsFolder(utf8))
        return ERROR_ALREADY_EXISTS;
    // Create each missing level from the top down.
    for (std::size_t end = utf8.find('/', 1);; end = utf8.find('/', end + 1)) {
        const std::string level = utf8.substr(0, end);
        if (!level.empty() && level.back() != '/' && ::mkdir(level.c_str(), 0777) != 0) {
            const int error = errno;
            if (error != EEXIST)
                return static_cast<int>(ErrorFromErrno(error));
            // Something other than a folder is in the way: this gives ERROR_FILE_EXISTS at the
            // last level and ERROR_PATH_NOT_FOUND at any level above it.
            if (!IsFolder(level))
                return static_cast<int>(end == std::string::npos ? ERROR_FILE_EXISTS
                                                                 : ERROR_PATH_NOT_FOUND);
        }
        if (end == std::string::npos)
            return ERROR_SUCCESS;
    }
}

} // namespace win32
