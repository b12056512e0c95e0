/*
 * Writes and removes the registry entries that make this program the handler of magnet links and
 * .torrent files. A register step reads the executable path, opens or creates the protocol or
 * extension key, then writes the default value, the icon and the open command through RegistryKey
 * guards, folding every write's success into one S_OK or access-denied answer. Unregistering
 * empties the per-user keys or deletes the machine-wide ones. The public entry points pick
 * machine-wide or per-user by IsAdministrator, and RunRegistryCommand either runs the per-user
 * step in this process or relaunches the program elevated and waits for it.
 */
#include "core/registrar.h"

#include "core/text.h"
#include "win32/messages.h"
#include "win32/process.h"
#include "win32/shell.h"
#include "win32/shell_security.h"
#include "win32/sync.h"

using namespace win32;

namespace {

// The one failure code every register and unregister operation returns, whichever step failed.
const HRESULT kAccessDenied = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

// The per-user keys lie under HKEY_CURRENT_USER\Software\Classes; the machine-wide ones are named
// directly below HKEY_CLASSES_ROOT.
constexpr char16_t kUserMagnetKey[] = u"Software\\Classes\\magnet";
constexpr char16_t kUserTorrentKey[] = u"Software\\Classes\\.torrent";
constexpr char16_t kUserTorrentClassKey[] = u"Software\\Classes\\HarrowmereFile";
constexpr char16_t kMachineMagnetKey[] = u"magnet";
constexpr char16_t kMachineTorrentKey[] = u".torrent";

// Where the open command starts the program with the link or file: the path
// in quotes, a blank, then %1 in quotes.
constexpr char16_t kCommandFormat[] = u"\"%s\" \"%%1\"";
// The shell's DefaultIcon form: the file path, a comma, then the icon index within that file.
constexpr char16_t kIconFormat[] = u"%s,1";

// Sets the class's icon and open command (below key: DefaultIcon and
// shell\open\command); whether both were written.
bool WriteIconAndCommand(HKEY key, const std::u16string& path) {
    std::u16string text;
    bool written = false;
    {
        RegistryKey icon(key, u"DefaultIcon");
        // The icon goes in its own block, so its key is closed before the shell keys are opened;
        // its result is kept and joined with the command's.
        written = icon.SetString(u"", FormatW(text, kIconFormat, path.c_str()));
    }
    RegistryKey shell(key, u"shell");
    RegistryKey open(shell.key, u"open");
    RegistryKey command(open.key, u"command");
    // SetString comes before `&& written`, so the command is written even when the icon write
    // failed.
    return command.SetString(u"", FormatW(text, kCommandFormat, path.c_str())) && written;
}

HRESULT RegisterMagnetProtocolUnder(HKEY parent, const char16_t* magnetKey) {
    const std::u16string path = RegistrationExecutablePath(kRegisterPathBufferSize);
    RegistryKey magnet(parent, magnetKey);
    // A key that cannot be opened or created ends the operation before any value is written.
    if (!magnet)
        return kAccessDenied;
    bool written = magnet.SetString(u"", u"URL:magnet");
    // Each write comes first in its `&&`, so one failed write does not skip the later ones; the
    // answer is failure if any of them failed.
    written = magnet.SetString(u"URL Protocol", u"") && written;
    written = WriteIconAndCommand(magnet.key, path) && written;
    return written ? S_OK : kAccessDenied;
}

HRESULT RegisterTorrentFileTypeUnder(HKEY parent, const char16_t* extensionKey,
                                     const char16_t* classKey) {
    const std::u16string path = RegistrationExecutablePath(kRegisterPathBufferSize);
    RegistryKey extension(parent, extensionKey);
    if (!extension)
        return kAccessDenied;
    // The extension's default value names the class whose icon and open command are written next.
    bool written = extension.SetString(u"", kTorrentFileClass);
    RegistryKey fileClass(parent, classKey);
    written = WriteIconAndCommand(fileClass.key, path) && written;
    return written ? S_OK : kAccessDenied;
}

// Empties a per-user key, which stays (and is made when missing); whether it was emptied.
bool EmptyUserKey(const char16_t* subKey) {
    RegistryKey key(HKEY_CURRENT_USER, subKey);
    // RegDeleteTreeW with a null subkey removes the key's subkeys and values but keeps the key
    // itself, so the per-user keys remain, empty.
    return key && RegDeleteTreeW(key.key, nullptr) == static_cast<LSTATUS>(ERROR_SUCCESS);
}

// Deletes a machine-wide key; whether it is gone (also when it was not there).
bool DeleteMachineKey(const char16_t* subKey) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, subKey);
    // A key that is already absent counts as removed, so unregistering twice still answers S_OK.
    return status == static_cast<LSTATUS>(ERROR_SUCCESS) ||
           status == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
}

// Reads a text of unknown length through a call that takes a buffer and its
// size and answers the units written, or the size needed when it is too small.
template <typename Read> std::u16string ReadGrowing(DWORD size, Read read) {
    std::u16string buffer(size, u'\0');
    DWORD units = read(buffer.data(), size);
    // A result of at least size means the text did not fit. With size 1000, a result of 1501
    // (units needed) gives size 1502, while a result of exactly 1000 (a cut-off copy) doubles the
    // size to 2000. Growth stops once size reaches 1<<20 units.
    while (units >= size && size < (1u << 20)) {
        size = units > size ? units + 1 : size * 2;
        buffer.assign(size, u'\0');
        units = read(buffer.data(), size);
    }
    // A read that still does not fit after the cap yields an empty text, the same as a failed read
    // that answered 0.
    buffer.resize(units < size ? units : 0);
    return buffer;
}

} // namespace

RegistryKey::RegistryKey(HKEY parent, const char16_t* subKey) {
    // On failure the key stays null; operator bool then reports false and the destructor closes
    // nothing.
    if (RegCreateKeyExW(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != static_cast<LSTATUS>(ERROR_SUCCESS))
        key = nullptr;
}

RegistryKey::~RegistryKey() {
    if (key != nullptr)
        RegCloseKey(key);
}

bool RegistryKey::SetString(const char16_t* name, const std::u16string& text) {
    // The byte count includes the terminating null, as a REG_SZ value carries it.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          bytes) == static_cast<LSTATUS>(ERROR_SUCCESS);
}

bool IsAdministrator() {
    PSID administrators = nullptr;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    // Builds the SID of the built-in Administrators group from its two sub-authorities; if it
    // cannot be built, the process counts as no administrator.
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    // A null token makes the check use the calling thread's token; a failed check counts as no
    // membership.
    if (!CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

std::u16string RegistrationExecutablePath(DWORD bufferSize) {
    std::u16string path = ReadGrowing(bufferSize, [](char16_t* buffer, DWORD size) {
        return GetEnvironmentVariableW(kExecutablePathVariable, buffer, size);
    });
    // An unset or empty variable reads as empty, and the program's own module path is used
    // instead.
    if (!path.empty())
        return path;
    return ReadGrowing(bufferSize, [](char16_t* buffer, DWORD size) {
        return GetModuleFileNameW(nullptr, buffer, size);
    });
}

HRESULT RegisterMagnetProtocolForUser() {
    return RegisterMagnetProtocolUnder(HKEY_CURRENT_USER, kUserMagnetKey);
}

HRESULT RegisterTorrentFileTypeForUser() {
    return RegisterTorrentFileTypeUnder(HKEY_CURRENT_USER, kUserTorrentKey, kUserTorrentClassKey);
}

HRESULT RegisterMagnetProtocol() {
    // Without administrator rights the call falls back to the per-user keys rather than failing.
    if (!IsAdministrator())
        return RegisterMagnetProtocolForUser();
    return RegisterMagnetProtocolUnder(HKEY_CLASSES_ROOT, kMachineMagnetKey);
}

HRESULT RegisterTorrentFileType() {
    if (!IsAdministrator())
        return RegisterTorrentFileTypeForUser();
    return RegisterTorrentFileTypeUnder(HKEY_CLASSES_ROOT, kMachineTorrentKey, kTorrentFileClass);
}

HRESULT UnregisterMagnetProtocolForUser() {
    return EmptyUserKey(kUserMagnetKey) ? S_OK : kAccessDenied;
}

HRESULT UnregisterTorrentFileTypeForUser() {
    const bool extension = EmptyUserKey(kUserTorrentKey);
    const bool fileClass = EmptyUserKey(kUserTorrentClassKey);
    return extension && fileClass ? S_OK : kAccessDenied;
}

HRESULT UnregisterMagnetProtocol() {
    if (!IsAdministrator())
        return UnregisterMagnetProtocolForUser();
    return DeleteMachineKey(kMachineMagnetKey) ? S_OK : kAccessDenied;
}

HRESULT UnregisterTorrentFileType() {
    if (!IsAdministrator())
        return UnregisterTorrentFileTypeForUser();
    return DeleteMachineKey(kTorrentFileClass) ? S_OK : kAccessDenied;
}

void RunRegistryCommand(const char16_t* switchText, HRESULT (*perUserOperation)()) {
    UINT32 length = 0;
    // Any answer other than no-package means package identity, including the buffer-too-small
    // answer a packaged process gives for a zero length. In that case the per-user operation runs
    // here and its result is not used.
    if (GetCurrentPackageFullName(&length, nullptr) != APPMODEL_ERROR_NO_PACKAGE) {
        perUserOperation();
        return;
    }
    const std::u16string path = RegistrationExecutablePath(kMenuPathBufferSize);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOCLOSEPROCESS returns the process handle for the wait, NOASYNC makes the call finish its
    // work before returning, and FLAG_NO_UI keeps the shell from showing error dialogs.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = nullptr;
    // The runas verb asks for elevation; the switch text is passed as the new process's whole
    // parameter string.
    info.lpVerb = u"runas";
    info.lpFile = path.c_str();
    info.lpParameters = switchText;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    // The handle is checked as well as the call's result, since a launch can succeed without
    // returning a process handle.
    if (ShellExecuteExW(&info) && info.hProcess != nullptr) {
        WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hProcess);
    }
}
