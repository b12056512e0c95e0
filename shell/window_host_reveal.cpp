/*
 * Opens Explorer maximized with the given file or folder selected, and does nothing when the path
 * is null or names nothing that exists.
 */
#include "shell/window_host.h"

#include "core/text.h"
#include "win32/files.h"
#include "win32/shell_open.h"

void RevealInExplorer(const char16_t* path) {
    if (!path || win32::GetFileAttributesW(path) == win32::INVALID_FILE_ATTRIBUTES)
        return;
    std::u16string parameters;
    FormatW(parameters, u"/select,\"%s\"", path);
    win32::ShellExecuteW(nullptr, u"open", u"explorer.exe", parameters.c_str(), nullptr,
                         win32::SW_SHOWMAXIMIZED);
}
