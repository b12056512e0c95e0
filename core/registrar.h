// The shell associations: makes the program the handler of magnet links (the
// magnet: URL protocol) and of .torrent files, per user or machine-wide, and
// undoes it; and the relaunch with administrator rights that the registration
// menu commands use.
#pragma once

#include "win32/registry.h"

#include <string>

// The environment variable that, when set, replaces the program's own path in
// the entries and in the elevated relaunch.
inline constexpr char16_t kExecutablePathVariable[] =
    u"PACK_{7BB7A7DE-199A-430C-ABF8-E3BA06F7405B}";
// The class name (ProgID) of the .torrent file type.
inline constexpr char16_t kTorrentFileClass[] = u"HarrowmereFile";

// The buffer sizes (in UTF-16 units) the register operations and the menu
// commands read the executable path with. Longer paths are read whole.
inline constexpr win32::DWORD kRegisterPathBufferSize = 10000;
inline constexpr win32::DWORD kMenuPathBufferSize = 1000;

// One open registry key, opened or created on construction with all access and
// closed when the guard goes.
class RegistryKey {
  public:
    RegistryKey(win32::HKEY parent, const char16_t* subKey);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    explicit operator bool() const { return key != nullptr; }
    // Sets a REG_SZ value (an empty name is the key's default value); whether
    // it was written.
    bool SetString(const char16_t* name, const std::u16string& text);

    win32::HKEY key = nullptr;
};

// Whether the process runs as a member of the Administrators group (root).
bool IsAdministrator();

// The executable path the entries and the relaunch use: the value of
// kExecutablePathVariable when set, else this program's own file.
std::u16string RegistrationExecutablePath(win32::DWORD bufferSize);

// Per user (HKEY_CURRENT_USER\Software\Classes): S_OK, or E_ACCESSDENIED when
// an entry of the operation (or the desktop's association files that follow the
// entries) cannot be written.
win32::HRESULT RegisterMagnetProtocolForUser();
win32::HRESULT RegisterTorrentFileTypeForUser();
// As administrator machine-wide (HKEY_CLASSES_ROOT), otherwise per user.
win32::HRESULT RegisterMagnetProtocol();
win32::HRESULT RegisterTorrentFileType();
// Per user: the keys stay, emptied (created empty when missing). S_OK, or
// E_ACCESSDENIED when a key cannot be emptied.
win32::HRESULT UnregisterMagnetProtocolForUser();
win32::HRESULT UnregisterTorrentFileTypeForUser();
// As administrator the machine-wide "magnet" or "HarrowmereFile" key is
// deleted (".torrent" stays); otherwise per user. S_OK, or E_ACCESSDENIED when
// it cannot be deleted.
win32::HRESULT UnregisterMagnetProtocol();
win32::HRESULT UnregisterTorrentFileType();

// What a registration menu command does: without package identity it starts
// the program elevated with the switch ("/minstall", "/muninstall",
// "/tinstall", "/tuninstall") and waits until that process has ended (a declined
// elevation starts nothing and ends the command); with package identity it runs
// the per-user operation in this process.
void RunRegistryCommand(const char16_t* switchText, win32::HRESULT (*perUserOperation)());
