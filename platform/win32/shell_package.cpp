/*
 * Reports the FLATPAK_ID environment value, converted to UTF-16, as the package full name; without
 * that value there is no package. Sizes follow the two-call pattern: a buffer that is too short
 * gets back the needed length, terminator included.
 */
#include "win32/shell.h"

#include "win32/text.h"

#include <cstdlib>

namespace win32 {

LONG GetCurrentPackageFullName(UINT32* length, LPWSTR packageFullName) {
    const char* flatpakId = std::getenv("FLATPAK_ID");
    if (flatpakId == nullptr || flatpakId[0] == '\0')
        return APPMODEL_ERROR_NO_PACKAGE;
    if (length == nullptr || (*length != 0 && packageFullName == nullptr))
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    const std::u16string name = Utf8ToUtf16(flatpakId);
    const UINT32 needed = static_cast<UINT32>(name.size() + 1);
    // For example, a 9-character id needs 10; *length is set so the caller can call again with a
    // larger buffer.
    if (*length < needed) {
        *length = needed;
        return static_cast<LONG>(ERROR_INSUFFICIENT_BUFFER);
    }
    name.copy(packageFullName, name.size());
    packageFullName[name.size()] = u'\0';
    *length = needed;
    return static_cast<LONG>(ERROR_SUCCESS);
}

} // namespace win32
